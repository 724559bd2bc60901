// The ground model's plane framed for a map, north up: the bounds of what the map shows, padded, and
// one scale for both axes. The track picture (`kavelsim render ... track`) and the panel page's map
// frame their points alike.
#ifndef KAVELSIM_MAP_FRAME_H
#define KAVELSIM_MAP_FRAME_H

#include <limits>

namespace kavelsim {

// Route files whose anchor lies farther than this from the track (metres) are left off a map.
inline constexpr double kRoutesNearTrack = 500.0;

// Metres east and north on the model's plane.
struct MapBounds {
  double minEast = std::numeric_limits<double>::infinity();
  double maxEast = -std::numeric_limits<double>::infinity();
  double minNorth = std::numeric_limits<double>::infinity();
  double maxNorth = -std::numeric_limits<double>::infinity();

  // A point that is not finite is left out.
  void take(double east, double north);
  bool empty() const;
  // Within `margin` metres of the bounds on both axes.
  bool near(double east, double north, double margin) const;
};

struct MapFrame {
  double left = 0.0;    // metres east at x = 0
  double top = 0.0;     // metres north at y = 0
  double width = 0.0;   // metres, the padded bounds
  double height = 0.0;
  double scale = 1.0;   // pixels a metre

  double x(double east) const { return (east - left) * scale; }
  double y(double north) const { return (top - north) * scale; }
};

// The bounds padded (at least 10 m across), scaled to fit `pixelsWide` by `pixelsHigh`, their
// top-left corner at (0, 0).
MapFrame frameMap(const MapBounds& bounds, double pixelsWide, double pixelsHigh);
// The same frame moved so that its bounds sit in the middle of `pixelsWide` by `pixelsHigh`.
MapFrame centredIn(MapFrame frame, double pixelsWide, double pixelsHigh);

}  // namespace kavelsim

#endif
