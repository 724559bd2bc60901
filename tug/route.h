// Route files: "Gauges\TUG\*.dat", each an anchor position, the straight length of the push, and up
// to ten rows of three points. The arithmetic of positions and the choice of a file and of its start
// row are pure functions of their inputs; the files are read through the platform seam.
#ifndef KAVEL_TUG_ROUTE_H
#define KAVEL_TUG_ROUTE_H

#include <cstdint>

namespace kavel::tug {

inline constexpr int kRouteRows = 10;  // room for ten rows, never more
inline constexpr int kRowPoints = 3;
inline constexpr std::int32_t kDefaultStraightLength = 50;  // tens of gauge calls
inline constexpr int kFirstAimedPoint = kRowPoints;         // pointIndex: point 2 is aimed at first
inline constexpr double kRouteNear = 2000.0;                // a file this close is chosen
inline constexpr double kPointReached = 20.0;

// Degrees, as 32-bit floats.
struct Position {
  float latitude = 0.0f;
  float longitude = 0.0f;
};

struct RouteRow {
  Position points[kRowPoints];
};

struct TugRoute {
  Position anchor;
  std::int32_t straightLength = kDefaultStraightLength;
  RouteRow rows[kRouteRows];
  std::int32_t rowCount = 0;
  std::int32_t routeFound = 0;
  std::int32_t startRow = 0;
  std::int32_t pointIndex = 0;  // the next point aimed at is pointIndex - 1 of startRow
};

// One route file as read, before it is chosen.
struct RouteFile {
  Position anchor;
  std::int32_t straightLength = 0;
  RouteRow rows[kRouteRows];
  std::int32_t rowCount = 0;
};

// The aircraft position from the values of tokens 71 (metres north on a 40,007,000 m meridian) and
// 72 (a fraction of a turn times 2^48).
Position aircraftPosition(double latitudeToken, double longitudeToken);

// 100,000 times the straight-line distance in degrees; a degree of longitude counts as one of latitude.
double routeDistance(Position from, Position to);

// Reads one route file. False when it cannot be opened, or does not give its anchor, its straight
// length and at least one row: such a file is passed over.
bool readRouteFile(const char* path, RouteFile& file);

// A point of latitude and longitude both 0 stands for the point before it in the row.
void fillRows(RouteRow* rows, std::int32_t rowCount);

// Of the rows whose point 2 lies nearer to the anchor than the aircraft does and nearer to the
// aircraft than the anchor does, the one whose point 2 is nearest the aircraft; else `kept`, if it
// names a row of this route, else row 0.
std::int32_t chooseStartRow(const TugRoute& route, Position aircraft, float anchorDistance, std::int32_t kept);

// The route choice of a click on forward or back: lists the route folder, takes the first file whose
// anchor lies within 2000 of the aircraft, fills its rows and picks the start row. A choice that finds
// nothing clears routeFound and leaves the rest.
void chooseRoute(TugRoute& route, Position aircraft);

}  // namespace kavel::tug

#endif
