// What the benchmarks that fly kavelsim's own runs share: the demo flight's scenario, and this build's
// module loaded as kavelsim loads it, for a flight in the current folder.
#ifndef KAVEL_TESTS_BENCH_BENCH_FLIGHT_H
#define KAVEL_TESTS_BENCH_BENCH_FLIGHT_H

#include <memory>
#include <string>

#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/scenario/scenario.h"

namespace kavel::bench {

std::string demoPath();
// Read once; the benchmark stops (an exception) when it cannot be read.
const kavelsim::Scenario& demoScenario();

struct BenchModule {
  std::unique_ptr<kavelsim::LoadedModule> loaded;
  kavelsim::ModuleTable table;
};
// The scenario's files written into the current folder, and the module loaded; or an exception.
BenchModule prepareFlight(const kavelsim::Scenario& scenario);

}  // namespace kavel::bench

#endif
