// A cockpit for the crew's unit tests: the fake host with every name the panel and the state file
// would create, the crew's memory and the random sequence fresh, and helpers to drive calls.
#ifndef KAVEL_TESTS_CREW_CREW_FIXTURE_H
#define KAVEL_TESTS_CREW_CREW_FIXTURE_H

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crew/crew_actions.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/random.h"
#include "tests/support/fake_host.h"

namespace kavel::test {

inline std::string crewRecording(const std::string& file) { return "play gauges\\Kavel_cfg\\crew\\" + file + ".wav"; }

// One effect and the call it happened in.
struct Logged {
  int call;
  Effect effect;
};

class CrewTest : public ::testing::Test {
 protected:
  CrewTest() {
    host.createPanelVariables();
    for (const NamedVariableInfo& info : kCreatedVariables) host.create(info.name);
    state = crew::CrewState{};
    groundCrewState() = GroundCrewState{};
    tokens = crew::CrewTokens{};
    resetRandomSequenceForTests();
  }

  // What another gauge of the panel, or the pilot, sets.
  void set(const char* name, double value) { host.services.setNamedVariableValue(host.create(name), value); }
  void token(std::uint32_t id, double value) { host.setToken(id, value); }
  void pressCrewButton() { set(var::kBiKkp, 1.0); }
  void bothSwitches(double value) {
    set(var::kVirtCrewBI, value);
    set(var::kVirtCrew2P, value);
  }
  // Puts the crew in a phase (by the cockpit's number) as if it had got there, watching its conditions.
  void atPhase(std::int32_t phase, std::int32_t step = 0, std::int32_t countdown = crew::kCountdownIdle) {
    state.crewPhase = static_cast<crew::CrewPhase>(phase);
    state.crewStep = step;
    state.crewCountdown = countdown;
  }

  // One action set on its own, with the switches as the call would have read them.
  std::vector<Effect> runSet(std::int32_t set, std::int32_t engineer, std::int32_t copilot) {
    state.engineerEnabled = engineer;
    state.copilotEnabled = copilot;
    host.clearEffects();
    crew::runCrewActions(set);
    return host.effects();
  }

  // One call of the gauge; afterwards host.effects() holds only what that call did.
  void call() {
    host.clearEffects();
    crewGaugeTick();
  }

  // Runs calls, keeping every effect except the crew button's reset and, unless asked for, the
  // mechanic's figure. `before` runs ahead of each call with the call's index.
  template <typename Before>
  std::vector<Logged> run(int calls, Before before, bool keepFigure = false) {
    std::vector<Logged> log;
    for (int i = 0; i < calls; ++i) {
      before(i);
      call();
      for (const Effect& effect : host.effects()) {
        if (effect.kind == Effect::Set && effect.text == var::kBiKkp) continue;
        if (!keepFigure && effect.kind == Effect::Set && effect.text == var::kMaintenanceMan) continue;
        log.push_back({i, effect});
      }
    }
    return log;
  }
  std::vector<Logged> run(int calls) {
    return run(calls, [](int) {});
  }

  // The calls in which a recording played.
  static std::vector<int> callsPlaying(const std::vector<Logged>& log, const std::string& command) {
    std::vector<int> calls;
    for (const Logged& entry : log)
      if (entry.effect.kind == Effect::Command && entry.effect.text == command) calls.push_back(entry.call);
    return calls;
  }

  std::vector<std::string> commands() const { return host.commands(); }
  // The effects of the last call, without the crew button's reset.
  std::vector<Effect> actions() const {
    std::vector<Effect> out;
    for (const Effect& effect : host.effects())
      if (!(effect.kind == Effect::Set && effect.text == var::kBiKkp)) out.push_back(effect);
    return out;
  }

  FakeHost host;
  // The crew's records, which the tests set to reach a moment of the flight directly.
  crew::CrewState& state = crew::crewState();
  crew::CrewTokens& tokens = crew::crewTokens();
};

inline void PrintTo(const Effect& effect, std::ostream* out) {
  static const char* const kinds[] = {"key", "set", "wave", "command", "box", "pause", "window", "stage"};
  *out << kinds[effect.kind] << " " << effect.id << " " << effect.value << " " << effect.text;
}

inline Effect key(std::uint32_t id, double value = 0.0) { return {Effect::Key, id, value, {}}; }
inline Effect write(const char* name, double value) { return {Effect::Set, 0, value, name}; }
inline Effect command(const std::string& file) { return {Effect::Command, 0, 0.0, crewRecording(file)}; }
inline Effect box(const char* text) { return {Effect::Box, 0, 0.0, text}; }
inline constexpr std::uint32_t kFollowUpKey = 66359;

}  // namespace kavel::test

#endif
