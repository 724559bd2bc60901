// `kavelsim route FILE.dat --fly [--from LAT LON heading H]`: the route file flown in kavelsim's ground
// model with the module itself. The file is the only one in "Gauges\TUG\" of a fresh simulator
// folder; the aircraft stands at the place given, the parking brake off, and the tug's direction lever
// goes to forward at tick 1, so the module chooses the file and its start row, tows straight for its
// straight part and then along the row to the anchor, as it would in the simulator. Flown for at most
// 30 simulated minutes: a row whose point 0 lies far from the anchor can circle it for ever.
#ifndef KAVELSIM_ROUTE_FLIGHT_H
#define KAVELSIM_ROUTE_FLIGHT_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/ground/ground_model.h"
#include "sim/route/route_check.h"

namespace kavelsim {

inline constexpr double kFlightRate = 18.0;
inline constexpr std::int64_t kFlightTicks = 30 * 60 * 18;

// Where the aircraft was at a tick, measured from the anchor.
struct FlightMoment {
  std::int64_t tick = -1;  // -1: it never came
  double metres = 0.0;     // from the anchor, on the model's plane
  double latitude = 0.0;
  double longitude = 0.0;
  double heading = 0.0;
};

struct RouteFlight {
  GroundPlace from;
  std::int64_t ticks = kFlightTicks;  // how long it was flown
  FlightMoment towStart;  // the tow's key event
  FlightMoment arrival;   // the tug's stop at the anchor
  FlightMoment rest;      // the aircraft at rest after it
  FlightMoment nearest;   // the nearest it came to the anchor
  FlightMoment end;       // after the last tick
  std::vector<FlownPoint> path;
};

// Where a flight starts without --from: at the --near position, facing point 2 of the start row; else
// at point 2 of row 0, facing its point 1. None, with the reason in `why`, where that is no place on
// the globe or no heading, as a scenario's `ground start` takes them.
std::optional<GroundPlace> defaultFlightStart(const RouteCheck& check, std::string& why);

// Flies the file with the module of `module` (--module; none: the one beside the program) for
// `ticks`; kavelsim's exit code, 0 when it was flown (whether or not it arrived), else the reason in
// `err`. `from` is a place on the globe and a heading, as a scenario's `ground start` takes them.
int flyRoute(const std::string& path, const RouteCheck& check, const GroundPlace& from,
             const std::optional<std::string>& module, RouteFlight& flight, std::ostream& err,
             std::int64_t ticks = kFlightTicks);

void printRouteFlight(std::ostream& out, const RouteCheck& check, const RouteFlight& flight);

}  // namespace kavelsim

#endif
