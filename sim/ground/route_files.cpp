/*
 * Reads route files through the platform layer in two ways: listedRoutes walks the folder and
 * parses each file in full, while routeAnchor opens one path and scans only its leading numbers.
 */
#include "sim/ground/route_files.h"

#include "platform/platform.h"

namespace kavelsim {
namespace {

constexpr char kRoutePattern[] = "Gauges\\TUG\\*.dat";
constexpr char kRouteFolder[] = "Gauges\\TUG\\";
constexpr int kAnchorNumbers = 3;

}  // namespace

std::vector<ListedRoute> listedRoutes() {
  std::vector<ListedRoute> routes;
  char name[kavel::platform::kListingNameSize];
  kavel::platform::Listing* listing = kavel::platform::listFirst(kRoutePattern, name);
  if (listing == nullptr) return routes;
  do {
    // Made anew for each name, so nothing of a file that failed to read carries into the next.
    ListedRoute route;
    route.name = name;
    const std::string path = std::string(kRouteFolder) + name;
    // In a do-while, continue goes to the condition, so listNext still moves on past an unreadable
    // file.
    if (!kavel::tug::readRouteFile(path.c_str(), route.file)) continue;
    kavel::tug::fillRows(route.file.rows, route.file.rowCount);
    routes.push_back(std::move(route));
  } while (kavel::platform::listNext(listing, name));
  kavel::platform::listClose(listing);
  return routes;
}

std::optional<kavel::tug::Position> routeAnchor(const std::string& path) {
  kavel::platform::TextFile* file = kavel::platform::textOpen(path.c_str());
  if (file == nullptr) return std::nullopt;
  kavel::tug::Position anchor;
  int length = 0;
  const int numbers = kavel::platform::textScanAnchor(file, &anchor.latitude, &anchor.longitude, &length);
  kavel::platform::textClose(file);
  // All three numbers must scan, though the third, the length, is then dropped.
  if (numbers != kAnchorNumbers) return std::nullopt;
  return anchor;
}

}  // namespace kavelsim
