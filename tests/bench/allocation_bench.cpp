// Whether a crew tick allocates heap memory: the crew is taken through every phase of its flight,
// each with its announcement pending and with it played, with the crew button pressed and not, and
// airborne and on the ground, while a counting operator new watches. What the fake host allocates
// for its own books (inside its services and the platform's sound and box sinks) is counted apart.
// The counters say how many allocations the module made per tick (0 is the rule); the first one, if
// any, is printed with its call stack.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "crew/crew_state.h"
#include "module/catalogue.h"
#include "module/linkage.h"
#include "platform/portable/host.h"
#include "tests/bench/allocation_counter.h"
#include "tests/bench/bench_cockpit.h"

namespace kavel::bench {
namespace {

// The fake host's services, each wrapped so that what it allocates counts as the host's.
HostPanelServices hostServices;
HostPanelServices guardedServices;

template <auto Member>
struct Guard;
template <typename Result, typename... Arguments, Result(KAVEL_CALL* HostPanelServices::*Member)(Arguments...)>
struct Guard<Member> {
  static Result KAVEL_CALL call(Arguments... arguments) {
    const HostScope scope;
    return (hostServices.*Member)(arguments...);
  }
  static void install() { guardedServices.*Member = call; }
};

void guardHostServices(test::FakeHost& host) {
  hostServices = host.services;
  guardedServices = host.services;
  Guard<&HostPanelServices::lookupTokenVariable>::install();
  Guard<&HostPanelServices::triggerKeyEvent>::install();
  Guard<&HostPanelServices::checkNamedVariable>::install();
  Guard<&HostPanelServices::registerNamedVariable>::install();
  Guard<&HostPanelServices::getNamedVariableValue>::install();
  Guard<&HostPanelServices::setNamedVariableValue>::install();
  Guard<&HostPanelServices::isPanelWindowVisible>::install();
  Guard<&HostPanelServices::closePanelWindow>::install();
  Guard<&HostPanelServices::elementListQuery>::install();
  Guard<&HostPanelServices::elementListInitialize>::install();
  Guard<&HostPanelServices::elementListUpdate>::install();
  Guard<&HostPanelServices::elementListDraw>::install();
  Guard<&HostPanelServices::elementListKill>::install();
  Guard<&HostPanelServices::elementListInstall>::install();
  Guard<&HostPanelServices::elementListGenerate>::install();
  ImportTable.entries[0].table = &guardedServices;
}

// Sounds, boxes and pauses go nowhere: the fake host's recorders for them are its own business. The
// clock stays the fake host's.
void quietSinks() {
  portable::installHostHooks({.context = nullptr,
                              .playWave = [](void*, const char*, std::uint32_t) {},
                              .sendCommandString = [](void*, const char*) {},
                              .messageBox = [](void*, const char*) {},
                              .pause = [](void*, std::uint32_t) {},
                              .utcNow = [](void*) { return test::FakeHost::current().clock(); }});
}

constexpr crew::CrewPhase kPhases[] = {
    crew::kIdle,    crew::kPreparation,   crew::kApuStart, crew::kApuRunning, crew::kEngineStart,
    crew::kAfterStart, crew::kTaxiOut,    crew::kBrakeCheck, crew::kTaxi,     crew::kLineUp,
    crew::kBeforeTakeoff, crew::kTakeoff, crew::kClimb,    crew::kCruise,     crew::kDescent,
    crew::kApproach, crew::kFinal,        crew::kLanding,  crew::kAfterLanding,
};
constexpr std::int32_t kSteps[] = {0, crew::kAnnouncementPending, 2, 5, 9};
constexpr int kCallsPerState = 64;
constexpr std::int32_t kSoonCountdown = 3;

void CrewTickAllocations(benchmark::State& state) {
  BenchCockpit cockpit;
  guardHostServices(cockpit.host);
  quietSinks();
  GaugeHeader& crewGauge = BenchCockpit::gauge("Crew");
  std::uint64_t ticks = 0;
  AllocationCount total;
  reportFirstModuleAllocation(true);
  for (auto _ : state) {
    for (const bool airborne : {false, true}) {
      if (airborne) cockpit.airborne();
      for (const crew::CrewPhase phase : kPhases) {
        for (const std::int32_t step : kSteps) {
          for (const bool pressed : {false, true}) {
            crew::crewState().crewPhase = phase;
            crew::crewState().crewStep = step;
            crew::crewState().crewCountdown = kSoonCountdown;
            crew::crewState().cardSpacing = 0;
            if (pressed) cockpit.host.services.setNamedVariableValue(cockpit.host.create(var::kBiKkp), 1.0);
            startCountingAllocations();
            for (int i = 0; i < kCallsPerState; ++i) cockpit.callback(crewGauge);
            const AllocationCount counted = stopCountingAllocations();
            total.module += counted.module;
            total.host += counted.host;
            ticks += kCallsPerState;
            cockpit.host.clearEffects();
          }
        }
      }
    }
  }
  reportFirstModuleAllocation(false);
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["module_allocations"] = static_cast<double>(total.module);
  state.counters["module_allocations_per_tick"] = static_cast<double>(total.module) / static_cast<double>(ticks);
  state.counters["host_allocations_per_tick"] = static_cast<double>(total.host) / static_cast<double>(ticks);
}
BENCHMARK(CrewTickAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavel::bench
