/*
 * Turns a cloud of points into a padded, north-up view with one scale for both axes. Points widen
 * the bounds one at a time, frameMap pads and scales the result, and centredIn then shares out the
 * pixels left over on the looser axis.
 */
#include "sim/ground/map_frame.h"

#include <algorithm>
#include <cmath>

namespace kavelsim {
namespace {

constexpr double kSmallestSpan = 10.0;  // metres: a map of a standing aircraft still shows its stand
constexpr double kPadShare = 0.08;
constexpr double kPadMetres = 5.0;

}  // namespace

void MapBounds::take(double east, double north) {
  if (!std::isfinite(east) || !std::isfinite(north)) return;
  minEast = std::min(minEast, east);
  maxEast = std::max(maxEast, east);
  minNorth = std::min(minNorth, north);
  maxNorth = std::max(maxNorth, north);
}

// One field is enough to test, since take sets all four bounds together and only from finite
// values.
bool MapBounds::empty() const { return !std::isfinite(minEast); }

bool MapBounds::near(double east, double north, double margin) const {
  return east > minEast - margin && east < maxEast + margin && north > minNorth - margin && north < maxNorth + margin;
}

MapFrame frameMap(const MapBounds& bounds, double pixelsWide, double pixelsHigh) {
  MapBounds shown = bounds;
  if (shown.empty()) shown.take(0.0, 0.0);
  const double spanEast = std::max(shown.maxEast - shown.minEast, kSmallestSpan);
  const double spanNorth = std::max(shown.maxNorth - shown.minNorth, kSmallestSpan);
  // The longer span sets the pad for both axes: a single point gives spans of 10, a pad of 10 ×
  // 0.08 + 5 = 5.8 and a frame 21.6 m square.
  const double pad = std::max(spanEast, spanNorth) * kPadShare + kPadMetres;
  MapFrame frame;
  frame.left = shown.minEast - pad;
  frame.top = shown.maxNorth + pad;
  frame.width = spanEast + 2 * pad;
  frame.height = spanNorth + 2 * pad;
  frame.scale = std::min(pixelsWide / frame.width, pixelsHigh / frame.height);
  return frame;
}

MapFrame centredIn(MapFrame frame, double pixelsWide, double pixelsHigh) {
  // Written as a negation so that a NaN scale is turned away along with zero, before the
  // divisions.
  if (!(frame.scale > 0.0)) return frame;
  // Width and height stay as they were, so a second call would shift the frame again.
  frame.left -= (pixelsWide / frame.scale - frame.width) / 2.0;
  frame.top += (pixelsHigh / frame.scale - frame.height) / 2.0;
  return frame;
}

}  // namespace kavelsim
