// The tug's route files as the ground model's readers need them: the anchor an expectation names, and
// the files of "Gauges\TUG\" that the timeline measures a stop against and the report draws. Read with
// the tug's own reader, as the module reads them.
#ifndef KAVELSIM_ROUTE_FILES_H
#define KAVELSIM_ROUTE_FILES_H

#include <optional>
#include <string>
#include <vector>

#include "tug/route.h"

namespace kavelsim {

struct ListedRoute {
  std::string name;  // as listed, without the folder
  kavel::tug::RouteFile file;  // its rows filled as the module fills them
};

// The files the module would list for its route choice, in its order, that it would not pass over.
std::vector<ListedRoute> listedRoutes();

// The anchor that the first three numbers of a file give, or none (no such file, or fewer numbers).
std::optional<kavel::tug::Position> routeAnchor(const std::string& path);

}  // namespace kavelsim

#endif
