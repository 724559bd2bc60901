// What the benchmarks that fly kavelsim's own runs share: the demo flight's scenario, and a flight of
// it begun as kavelsim begins one, with this build's module.
#ifndef KAVEL_TESTS_BENCH_BENCH_FLIGHT_H
#define KAVEL_TESTS_BENCH_BENCH_FLIGHT_H

#include <memory>
#include <ostream>
#include <string>

#include "sim/flight/flight.h"
#include "sim/scenario/scenario.h"

namespace kavel::bench {

std::string demoPath();
// Read once; the benchmark stops (an exception) when it cannot be read.
const kavelsim::Scenario& demoScenario();

// The scenario taken by a flight with this build's module; `out` takes its trace (the request's
// `trace` "-"). The caller adds its watchers, then begins it with beginFlight. An exception when the
// module cannot be loaded.
std::unique_ptr<kavelsim::Flight> takeFlight(const kavelsim::Scenario& scenario, kavelsim::FlightRequest request,
                                             std::ostream& out);
// An exception when it cannot begin.
void beginFlight(kavelsim::Flight& flight);

}  // namespace kavel::bench

#endif
