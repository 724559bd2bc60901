// What one call of a gauge's logic costs through the in-process fake host: the crew (at rest, and
// watching a climb with both crew switches on), the stewardess, and an empty gauge callback as the
// floor that any call through a gauge header costs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_cockpit.h"

namespace kavel::bench {
namespace {

constexpr int kSettlingCalls = 16;  // the crew joins the climb within its first calls

void KAVEL_CALL emptyCallback(GaugeHeader*, std::int32_t, std::uint32_t) {}
GaugeHeader emptyGauge = [] {
  GaugeHeader header{};
  header.name = "Empty";
  header.callback = emptyCallback;
  return header;
}();

// Called through the header as a host calls it; the pointer is hidden from the optimizer so that the
// call is a real indirect one, like the others.
void callEmpty() {
  GaugeHeader* gauge = &emptyGauge;
  benchmark::DoNotOptimize(gauge);
  gauge->callback(gauge, 0, 0);
}

void prepareCrew(BenchCockpit& cockpit, bool airborne) {
  if (airborne) cockpit.airborne();
  for (int i = 0; i < kSettlingCalls; ++i) cockpit.callback(BenchCockpit::gauge("Crew"));
  cockpit.host.clearEffects();
}

void EmptyGaugeCallback(benchmark::State& state) {
  for (auto _ : state) callEmpty();
}
BENCHMARK(EmptyGaugeCallback);

void CrewTick(benchmark::State& state) {
  BenchCockpit cockpit;
  prepareCrew(cockpit, state.range(0) != 0);
  GaugeHeader& crewGauge = BenchCockpit::gauge("Crew");
  for (auto _ : state) {
    cockpit.callback(crewGauge);
    cockpit.forgetEffects();
  }
}
BENCHMARK(CrewTick)->ArgName("airborne")->Arg(0)->Arg(1);

void StewardessTick(benchmark::State& state) {
  BenchCockpit cockpit;
  GaugeHeader& stewardess = BenchCockpit::gauge("Stewardess");
  for (auto _ : state) {
    cockpit.callback(stewardess);
    cockpit.forgetEffects();
  }
}
BENCHMARK(StewardessTick);

// The three take turns in batches; the counters are their costs per call and the ratios between them.
void GaugeCallbackRatios(benchmark::State& state) {
  BenchCockpit cockpit;
  prepareCrew(cockpit, state.range(0) != 0);
  GaugeHeader& crewGauge = BenchCockpit::gauge("Crew");
  GaugeHeader& stewardess = BenchCockpit::gauge("Stewardess");
  BatchTotal empty;
  BatchTotal crewTotal;
  BatchTotal stewardessTotal;
  for (auto _ : state) {
    timeBatch(empty, callEmpty);
    timeBatch(crewTotal, [&] { cockpit.callback(crewGauge); });
    cockpit.host.clearEffects();
    timeBatch(stewardessTotal, [&] { cockpit.callback(stewardess); });
    cockpit.host.clearEffects();
  }
  state.counters["empty_ns"] = empty.nanosecondsPerCall();
  state.counters["crew_ns"] = crewTotal.nanosecondsPerCall();
  state.counters["stewardess_ns"] = stewardessTotal.nanosecondsPerCall();
  state.counters["crew/empty"] = ratio(crewTotal, empty);
  state.counters["crew/stewardess"] = ratio(crewTotal, stewardessTotal);
  state.counters["stewardess/empty"] = ratio(stewardessTotal, empty);
}
BENCHMARK(GaugeCallbackRatios)->ArgName("airborne")->Arg(0)->Arg(1);

}  // namespace
}  // namespace kavel::bench
