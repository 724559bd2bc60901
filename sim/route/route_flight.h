// `kavelsim route FILE.dat --fly [--push back|left|right|forward] [--from LAT LON heading H]`: the route
// file flown in kavelsim's ground model with the module itself, as a crew would order the tug: pushed
// back with the steering lever centre, left and right, and towed forward, or the one asked. Each tow is
// flown from a fresh module with the file the only one in "Gauges\TUG\" (sim/route/tow.h), for at most
// 30 simulated minutes; a tow that circles a point it cannot reach is stopped and said.
#ifndef KAVELSIM_ROUTE_FLIGHT_H
#define KAVELSIM_ROUTE_FLIGHT_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/route/route_check.h"
#include "sim/route/tow.h"

namespace kavelsim {

struct RouteFlights {
  GroundPlace from;
  std::vector<Push> pushes;
  std::vector<TowRequest> requests;  // one per push, in that order
  std::vector<TowOutcome> tows;
  bool allArrived() const;
  std::vector<FlownTow> drawn() const;  // the tows for the drawing
};

// Where a flight starts without --from: at the --near position, facing point 2 of the start row; else
// at point 2 of row 0, facing its point 1. None, with the reason in `why`, where that is no place on
// the globe or no heading, as a scenario's `ground start` takes them.
std::optional<GroundPlace> defaultFlightStart(const RouteCheck& check, std::string& why);

// Flies the file with the module of `module` (--module; none: the one beside the program), once for
// each push; kavelsim's exit code, 0 when they were flown (whether or not they arrived), else the
// reason in `err`. `from` is a place on the globe and a heading, as a scenario's `ground start` takes them.
int flyRoute(const std::string& path, const RouteCheck& check, const GroundPlace& from, const std::vector<Push>& pushes,
             const std::optional<std::string>& module, RouteFlights& flights, std::ostream& err,
             std::int64_t ticks = kTowMinutes * 60 * static_cast<std::int64_t>(kTowRate));

void printRouteFlights(std::ostream& out, const RouteFlights& flights);

}  // namespace kavelsim

#endif
