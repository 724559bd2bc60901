#include "tests/bench/bench_flight.h"

#include <optional>
#include <stdexcept>
#include <variant>

#include "sim/host/sim_root.h"
#include "sim/os/file_io.h"
#include "sim/scenario/parser.h"

namespace kavel::bench {

std::string demoPath() { return std::string(KAVEL_SOURCE_DIR) + "/scenarios/demo.scn"; }

const kavelsim::Scenario& demoScenario() {
  static const kavelsim::Scenario scenario = [] {
    const std::optional<std::string> text = kavelsim::readWholeFile(demoPath());
    if (!text) throw std::runtime_error("no " + demoPath());
    auto parsed = kavelsim::parseScenario(*text, demoPath());
    if (!std::holds_alternative<kavelsim::Scenario>(parsed)) throw std::runtime_error(demoPath() + " does not parse");
    return std::get<kavelsim::Scenario>(std::move(parsed));
  }();
  return scenario;
}

BenchModule prepareFlight(const kavelsim::Scenario& scenario) {
  if (!kavelsim::writeScenarioFiles(scenario).empty()) throw std::runtime_error("cannot write the scenario's files");
  std::string error;
  BenchModule module;
  module.loaded = kavelsim::LoadedModule::load(KAVEL_BENCH_MODULE, error);
  if (!module.loaded) throw std::runtime_error(error);
  std::optional<kavelsim::ModuleTable> table = kavelsim::readModuleTable(*module.loaded, error);
  if (!table) throw std::runtime_error(error);
  module.table = std::move(*table);
  return module;
}

}  // namespace kavel::bench
