#include "tug/route.h"

#include <cmath>
#include <cstring>

#include "module/numeric.h"
#include "platform/platform.h"

namespace kavel::tug {
namespace {

constexpr double kMetresToDegrees = 2.4995625765491038e-08;  // 1 / 40,007,000 m
constexpr double kTurnFraction = 3.552713678800501e-15;      // 2^-48
constexpr double kDegreesPerTurn = 360.0;
constexpr double kDistanceScale = 10000.0;
constexpr double kDistanceUnits = 1000.0;

constexpr char kRoutePattern[] = "Gauges\\TUG\\*.dat";
constexpr char kRouteFolder[] = "Gauges\\TUG\\";
constexpr std::size_t kPathSize = 260;  // the longest path the file functions take, with its end
constexpr int kAnchorNumbers = 3;
constexpr int kRowNumbers = 6;

// "Gauges\TUG\" and the listed name, or false when the name does not fit.
bool routePath(const char* name, char (&path)[kPathSize]) {
  const std::size_t folder = sizeof kRouteFolder - 1;
  const std::size_t length = std::strlen(name);
  if (folder + length + 1 > kPathSize) return false;
  std::memcpy(path, kRouteFolder, folder);
  std::memcpy(path + folder, name, length + 1);
  return true;
}

RouteRow rowOf(const float (&numbers)[kRowNumbers]) {
  RouteRow row;
  for (int point = 0; point < kRowPoints; ++point)
    row.points[point] = Position{numbers[2 * point], numbers[2 * point + 1]};
  return row;
}

bool isUnset(Position point) { return point.latitude == 0.0f && point.longitude == 0.0f; }

}  // namespace

Position aircraftPosition(double latitudeToken, double longitudeToken) {
  return Position{static_cast<float>(latitudeToken * kMetresToDegrees * kDegreesPerTurn),
                  static_cast<float>(longitudeToken * kTurnFraction * kDegreesPerTurn)};
}

double routeDistance(Position from, Position to) {
  const double dLat = static_cast<double>(to.latitude) - static_cast<double>(from.latitude);
  const double dLon = static_cast<double>(to.longitude) - static_cast<double>(from.longitude);
  return std::sqrt(dLat * dLat * kDistanceScale + dLon * dLon * kDistanceScale) * kDistanceUnits;
}

namespace {

// The anchor line of an open file: its anchor and straight length, and whether it gave all three.
bool readAnchor(platform::TextFile* text, RouteFile& file) {
  file.anchor = Position{};
  file.straightLength = 0;
  file.rowCount = 0;
  return platform::textScanAnchor(text, &file.anchor.latitude, &file.anchor.longitude, &file.straightLength) ==
         kAnchorNumbers;
}

// The rows after the anchor line: whether there was one at least.
bool readRows(platform::TextFile* text, RouteFile& file) {
  // Each row starts cleared, so a short last row holds zeros where the file gave nothing, and rows past
  // the last read stay zero; reading stops at the tenth row.
  for (RouteRow& row : file.rows) row = RouteRow{};
  file.rowCount = 0;
  while (file.rowCount < kRouteRows) {
    float numbers[kRowNumbers] = {};
    if (platform::textScanRow(text, numbers) < 1) break;
    file.rows[file.rowCount++] = rowOf(numbers);
  }
  return file.rowCount > 0;
}

}  // namespace

bool readRouteFile(const char* path, RouteFile& file) {
  platform::TextFile* text = platform::textOpen(path);
  if (text == nullptr) return false;
  const bool anchored = readAnchor(text, file);
  const bool hasRows = readRows(text, file);
  platform::textClose(text);
  return anchored && hasRows;
}

void fillRows(RouteRow* rows, std::int32_t rowCount) {
  for (std::int32_t i = 0; i < rowCount; ++i) {
    Position* points = rows[i].points;
    if (isUnset(points[1])) points[1] = points[0];
    if (isUnset(points[2])) points[2] = points[1];
  }
}

std::int32_t chooseStartRow(const TugRoute& route, Position aircraft, float anchorDistance, std::int32_t kept) {
  std::int32_t startRow = kept;
  std::int32_t best = truncateToInt32(static_cast<double>(anchorDistance));
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    const Position target = route.rows[i].points[2];
    const std::int32_t fromAircraft = truncateToInt32(routeDistance(aircraft, target));
    if (fromAircraft < best) {
      const std::int32_t fromAnchor = truncateToInt32(routeDistance(route.anchor, target));
      if (static_cast<double>(fromAnchor) < static_cast<double>(anchorDistance)) {
        best = fromAircraft;
        startRow = i;
      }
    }
  }
  // The tow always follows a row of this route.
  if (startRow < 0 || startRow >= route.rowCount) startRow = 0;
  return startRow;
}

void chooseRoute(TugRoute& route, Position aircraft) {
  route.routeFound = 0;
  char name[platform::kListingNameSize];
  platform::Listing* listing = platform::listFirst(kRoutePattern, name);
  if (listing == nullptr) return;
  RouteFile file;
  float anchorDistance = 0.0f;
  // A file is passed over on its anchor line alone: its rows are read only when it lies near, and it is
  // chosen only when it gives a row, as readRouteFile has it.
  do {
    char path[kPathSize];
    if (!routePath(name, path)) continue;
    platform::TextFile* text = platform::textOpenListed(listing, path);
    if (text == nullptr) continue;
    if (readAnchor(text, file)) {
      anchorDistance = static_cast<float>(routeDistance(aircraft, file.anchor));
      if (static_cast<double>(anchorDistance) <= kRouteNear && readRows(text, file)) route.routeFound = 1;
    }
    platform::textClose(text);
  } while (route.routeFound != 1 && platform::listNext(listing, name));
  platform::listClose(listing);
  if (route.routeFound != 1) return;

  route.anchor = file.anchor;
  route.straightLength = file.straightLength;
  std::memcpy(route.rows, file.rows, sizeof route.rows);
  route.rowCount = file.rowCount;
  fillRows(route.rows, route.rowCount);
  route.pointIndex = kFirstAimedPoint;
  route.startRow = chooseStartRow(route, aircraft, anchorDistance, route.startRow);
}

}  // namespace kavel::tug
