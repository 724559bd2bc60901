// `kavelsim plan FILE.json`: a stand and the tow its author wants from it (design.md, route plans), read
// from the plan's bytes and flown by the module in kavelsim's ground model. Everything here takes bytes
// and gives bytes, so the panel page can call the very same code: the route file as the module reads it,
// the scenario it flies, the track CSV, the trace, the verdict in words and the exit code.
#ifndef KAVELSIM_PLAN_H
#define KAVELSIM_PLAN_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/route/tow.h"

namespace kavelsim {

inline constexpr std::int64_t kPlanMostMinutes = 240;
inline constexpr std::int32_t kPlanLongestStraight = 1000;  // tens of gauge calls

struct PlanPoint {
  double latitude = 0.0;
  double longitude = 0.0;
};

struct Plan {
  GroundPlace stand;
  Push push = Push::Back;
  std::int32_t straight = 0;
  PlanPoint anchor;
  std::vector<std::vector<PlanPoint>> rows;  // each in the order the tow visits its points
  std::string file;                          // "Gauges/TUG/stand_a.dat"
  std::int64_t ticks = kTowMinutes * 60 * static_cast<std::int64_t>(kTowRate);  // how long to fly (`minutes`)
  GroundParameters ground;
};

struct PlanReading {
  std::optional<Plan> plan;
  std::vector<std::string> mistakes;  // "$.stand.lat: ...", each with its JSON path
};

PlanReading readPlan(std::string_view bytes);

// The route file: the anchor line, then a line per row (point 0, point 1, point 2, so the first point a
// row lists is its point 2), every number with six decimals.
std::string planRouteFile(const Plan& plan);

// The route as the module reads that file (floats of the six-decimal numbers, the rows filled).
kavel::tug::TugRoute planRoute(const Plan& plan);

struct PlanFlight {
  int exitCode = kExitBadInput;
  std::string route;     // the route file
  std::string scenario;  // the scenario flown, its run as long as the flight went
  std::string track;     // CSV, as --track writes it
  std::string trace;     // text, as `kavelsim run --trace -` writes it
  std::string verdict;   // the words, a line each
  std::string svg;       // the drawing, when asked
  std::string errors;    // what went wrong (a bad plan's mistakes, a module not loaded)
  std::vector<FlownPoint> path;  // the flown way, for a map
};

// Reads and flies a plan with the module at `module` (none: the one beside the program).
PlanFlight flyPlan(std::string_view bytes, const std::optional<std::string>& module, bool drawing);

}  // namespace kavelsim

#endif
