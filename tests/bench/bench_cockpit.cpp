/*
 * Prepares the fake host and the module for a benchmark. The constructor clears the module's
 * records first and runs the start hook last, once the folder and the panel's variables exist.
 * After that, gauge finds headers by name and airborne sets the switches and tokens of a flight.
 */
#include "tests/bench/bench_cockpit.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "module/ground_crew_state.h"
#include "module/catalogue.h"
#include "module/linkage.h"
#include "module/random.h"

namespace kavel::bench {
namespace {
constexpr double kOn = 1.0;
constexpr char kStateFileFolder[] = "gauges/Kavel_cfg";
constexpr double kClimbHeight = 3000.0;
constexpr double kClimbSpeed = 250.0;
constexpr double kEnginesRunning = 90.0;
}  // namespace

BenchCockpit::BenchCockpit() {
  // These records outlive a cockpit, so without the resets one benchmark's crew state would carry
  // into the next.
  crew::crewState() = crew::CrewState{};
  groundCrewState() = GroundCrewState{};
  crew::crewTokens() = crew::CrewTokens{};
  resetRandomSequenceForTests();
  test::TempFolder::makeFolder(kStateFileFolder);
  host.createPanelVariables();
  Linkage.moduleStart();
  // Drops what the start hook caused, so the benchmark begins with no recorded effects.
  host.clearEffects();
}

GaugeHeader& BenchCockpit::gauge(const char* name) {
  // A null entry ends the table; an unknown name throws.
  for (GaugeHeader* const* entry = Linkage.gauges; *entry != nullptr; ++entry)
    if (std::strcmp((*entry)->name, name) == 0) return **entry;
  throw std::invalid_argument(std::string("no gauge ") + name);
}

void BenchCockpit::airborne() {
  host.services.setNamedVariableValue(host.create(var::kVirtCrewBI), kOn);
  host.services.setNamedVariableValue(host.create(var::kVirtCrew2P), kOn);
  host.setToken(token::kMainPower, kOn);
  host.setToken(token::kHeight, kClimbHeight);
  host.setToken(token::kAirspeed, kClimbSpeed);
  host.setToken(token::kEngine1Speed, kEnginesRunning);
  host.setToken(token::kEngine2Speed, kEnginesRunning);
  host.setToken(token::kEngine3Speed, kEnginesRunning);
  host.clearEffects();
}

}  // namespace kavel::bench
