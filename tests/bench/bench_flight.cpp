/*
 * Reads the demo scenario and brings flights to the point where a benchmark can step them.
 * takeFlight must come before beginFlight, and both turn any result but kExitPassed into an
 * exception carrying the flight's error text.
 */
#include "tests/bench/bench_flight.h"

#include <optional>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "sim/os/file_io.h"
#include "sim/scenario/parser.h"

namespace kavel::bench {

std::string demoPath() { return std::string(KAVEL_SOURCE_DIR) + "/scenarios/demo.scn"; }

const kavelsim::Scenario& demoScenario() {
  // Initialised on the first call; if the lambda throws, the next call tries again.
  static const kavelsim::Scenario scenario = [] {
    const std::optional<std::string> text = kavelsim::readWholeFile(demoPath());
    if (!text) throw std::runtime_error("no " + demoPath());
    auto parsed = kavelsim::parseScenario(*text, demoPath());
    if (!std::holds_alternative<kavelsim::Scenario>(parsed)) throw std::runtime_error(demoPath() + " does not parse");
    return std::get<kavelsim::Scenario>(std::move(parsed));
  }();
  return scenario;
}

std::unique_ptr<kavelsim::Flight> takeFlight(const kavelsim::Scenario& scenario, kavelsim::FlightRequest request,
                                             std::ostream& out) {
  // Replaces any module the caller put in the request.
  request.module = KAVEL_BENCH_MODULE;
  auto flight = std::make_unique<kavelsim::Flight>(std::move(request), out);
  std::ostringstream err;
  if (flight->take(scenario, err) != kavelsim::kExitPassed) throw std::runtime_error(err.str());
  return flight;
}

void beginFlight(kavelsim::Flight& flight) {
  std::ostringstream err;
  if (flight.begin(err) != kavelsim::kExitPassed) throw std::runtime_error(err.str());
}

}  // namespace kavel::bench
