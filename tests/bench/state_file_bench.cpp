// What the start and end hooks cost: loading the cockpit state file (a profile read per row and the
// variables it creates) and saving it (a profile write per row). A save that finds every value
// already in the file writes nothing; one where every row changed replaces the file once per row,
// each replacement flushed to disk, so its cost is mostly the file system's.
#include <benchmark/benchmark.h>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "tests/bench/bench_cockpit.h"

namespace kavel::bench {
namespace {

void setEveryRow(BenchCockpit& cockpit, double value) {
  for (const StateRow& row : kStateRows)
    for (std::uint8_t i = 0; i < row.variableCount; ++i)
      cockpit.host.services.setNamedVariableValue(cockpit.host.create(row.variables[i]), value);
}

void CockpitStateLoad(benchmark::State& state) {
  BenchCockpit cockpit;
  saveCockpitState();  // a file holding every row, as after a flight
  for (auto _ : state) {
    loadCockpitState();
    cockpit.host.clearEffects();
  }
}
BENCHMARK(CockpitStateLoad);

void CockpitStateSave(benchmark::State& state) {
  const bool everyRowChanged = state.range(0) != 0;
  BenchCockpit cockpit;
  saveCockpitState();
  double value = 0.0;
  for (auto _ : state) {
    if (everyRowChanged) {
      state.PauseTiming();
      value = value == 0.0 ? 1.0 : 0.0;
      setEveryRow(cockpit, value);
      cockpit.host.clearEffects();
      state.ResumeTiming();
    }
    saveCockpitState();
  }
}
BENCHMARK(CockpitStateSave)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavel::bench
