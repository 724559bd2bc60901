// kavelsim's table of the crew's flow (docs/crew-flow.md is printed from it) against the crew itself:
// each phase's announcement and the wait after it, what ends the phase and what does not, the crew
// button, the phase that follows and its delay.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "module/state_file_rows.h"
#include "sim/interface/crew_flow.h"
#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

using kavelsim::flow::Button;
using kavelsim::flow::Condition;
using kavelsim::flow::CrewPhase;
using kavelsim::flow::Check;

constexpr std::int32_t kFirstDraw = 16838;  // the random sequence's first draw, fresh in every test

// The command that plays a file of the crew's folder, named as the table names it ("cr_k1.wav").
std::string playing(const char* file) { return std::string("play gauges\\Kavel_cfg\\crew\\") + file; }

std::string phaseName(const CrewPhase& phase) { return "phase " + std::to_string(phase.number) + " " + phase.name; }

class CrewFlow : public CrewTest {
 protected:
  // A value that makes the condition hold, or fail.
  static double holding(const Condition& c) {
    switch (c.check) {
      case Check::Equals: return c.a;
      case Check::Above: return c.a + 1;
      case Check::Below: return c.a - 1;
      case Check::Between: return (c.a + c.b) / 2;
      case Check::OneOf: return c.a;
      case Check::Changed: return c.a + 1;
    }
    return c.a;
  }
  static double failing(const Condition& c) {
    switch (c.check) {
      case Check::Equals: return c.a + 1;
      case Check::Above: return c.a;
      case Check::Below: return c.a;
      case Check::Between: return c.b;
      case Check::OneOf: return c.a + 1;
      case Check::Changed: return c.a;
    }
    return c.a;
  }
  void apply(const Condition& c, double value) {
    if (c.check == Check::Changed) state.savedAltimeterSetting = static_cast<float>(c.a);
    if (c.variable != nullptr) {
      set(c.variable, value);
    } else {
      token(c.token, value);
    }
  }
  void hold(std::span<const Condition> conditions) {
    for (const Condition& c : conditions) apply(c, holding(c));
  }
  // The crew at the phase, watching its conditions, with no card's wait running.
  void watching(const CrewPhase& phase) {
    atPhase(phase.number, phase.watchedStep);
    state.cardSpacing = 0;
  }
};

// The table's joining of a flight already airborne is the crew's: at its heights on either side.
TEST_F(CrewFlow, AnIdleCrewJoinsAnAirborneFlightAtTheTablesHeights) {
  const kavelsim::flow::JoinFlight& join = kavelsim::flow::kJoinFlight;
  const struct {
    double height;
    std::int32_t phase;
  } cases[] = {
      {join.airborneAbove, 0},
      {join.airborneAbove + 1.0, join.descent},
      {join.climbFrom - 0.5, join.descent},
      {join.climbFrom, join.climb},
  };
  for (const auto& c : cases) {
    atPhase(0);
    state.gearDownAnnounced = 1;
    token(token::kHeight, c.height);
    token(token::kAirspeed, 100);
    token(token::kGearPosition, 8000);  // in transit: no gear callout
    call();
    EXPECT_EQ(state.crewPhase, c.phase) << c.height;
  }
  // A press joins below the table's phase, not in it.
  atPhase(join.pressedBelow);
  token(token::kHeight, join.climbFrom);
  token(token::kAirspeed, 100);
  token(token::kGearPosition, 8000);
  pressCrewButton();
  call();
  EXPECT_NE(state.crewPhase, join.climb);
}

TEST_F(CrewFlow, EachAnnouncementPlaysItsRecordingAndStartsItsWait) {
  for (const CrewPhase& phase : kavelsim::flow::kCrewPhases) {
    if (phase.announcement == nullptr) continue;
    atPhase(phase.number, crew::kAnnouncementPending, 1);
    state.cardSpacing = 0;
    call();
    EXPECT_EQ(commands(), std::vector<std::string>{playing(phase.announcement)}) << phaseName(phase);
    EXPECT_EQ(state.cardSpacing, phase.cardWait) << phaseName(phase);
    EXPECT_EQ(state.crewStep, 0) << phaseName(phase);
    EXPECT_EQ(state.crewPhase, phase.next < 0 ? crew::kLanding : phase.number) << phaseName(phase);
  }
}

TEST_F(CrewFlow, PhasesWithoutAnAnnouncementNeverAnnounce) {
  std::vector<std::string> announcements;
  for (const CrewPhase& phase : kavelsim::flow::kCrewPhases)
    if (phase.announcement != nullptr) announcements.push_back(playing(phase.announcement));
  for (const std::int32_t number : {0, 8, 12, 18, 19}) {
    atPhase(number, crew::kAnnouncementPending, 1);
    call();
    for (const std::string& played : commands())
      EXPECT_EQ(std::find(announcements.begin(), announcements.end(), played), announcements.end())
          << "phase " << number << " played " << played;
  }
  for (const CrewPhase& phase : kavelsim::flow::kCrewPhases)
    EXPECT_EQ(phase.announcement == nullptr, phase.number == 0 || phase.number == 8 || phase.number == 12 ||
                                                 phase.number == 18 || phase.number == 19)
        << phaseName(phase);
}

TEST_F(CrewFlow, TheConditionsEndThePhaseWithTheNextPhasesDelay) {
  for (const CrewPhase& phase : kavelsim::flow::kCrewPhases) {
    if (phase.ends.empty()) continue;
    SCOPED_TRACE(phaseName(phase));
    const std::span<const Condition> used = phase.endsOnAny ? phase.ends.first(1) : phase.ends;
    watching(phase);
    hold(used);
    resetRandomSequenceForTests();
    call();
    EXPECT_EQ(state.crewPhase, phase.next);
    if (phase.endRecording != nullptr) {
      const std::vector<std::string> played = commands();
      EXPECT_NE(std::find(played.begin(), played.end(), playing(phase.endRecording)), played.end());
    }
    if (phase.delay.spread > 0) {
      EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
      EXPECT_EQ(state.crewCountdown, phase.delay.base + kFirstDraw % phase.delay.spread - 1);
    }
    // Back, with one condition short: the crew stays. Of conditions any of which ends the phase, each
    // alone does.
    for (std::size_t i = 0; i < phase.ends.size(); ++i) {
      hold(phase.ends);
      watching(phase);
      if (phase.endsOnAny) {
        for (const Condition& other : phase.ends) apply(other, failing(other));
        apply(phase.ends[i], holding(phase.ends[i]));
        call();
        EXPECT_EQ(state.crewPhase, phase.next) << "condition " << i << " alone";
      } else {
        apply(phase.ends[i], failing(phase.ends[i]));
        call();
        EXPECT_EQ(state.crewPhase, phase.number) << "condition " << i << " failing";
      }
    }
    for (const Condition& c : phase.ends) apply(c, 0.0);
  }
}

TEST_F(CrewFlow, TheButtonEndsOnlyThePhasesThatSaySo) {
  for (const CrewPhase& phase : kavelsim::flow::kCrewPhases) {
    if (phase.next < 0) continue;
    SCOPED_TRACE(phaseName(phase));
    for (const Condition& c : phase.ends) apply(c, failing(c));
    hold(phase.buttonNeeds);
    watching(phase);
    resetRandomSequenceForTests();
    pressCrewButton();
    call();
    if (phase.button == Button::Nothing) {
      EXPECT_EQ(state.crewPhase, phase.number);
    } else {
      EXPECT_EQ(state.crewPhase, phase.next);
      // The press brings the next announcement 49 calls on, except the one that starts the crew.
      const std::int32_t countdown = phase.number == 0 ? phase.delay.base + kFirstDraw % phase.delay.spread - 1
                                                       : kavelsim::flow::kPressBringsAnnouncementAfter;
      EXPECT_EQ(state.crewCountdown, countdown);
      if (!phase.buttonNeeds.empty()) {
        for (const Condition& c : phase.buttonNeeds) apply(c, failing(c));
        watching(phase);
        pressCrewButton();
        call();
        EXPECT_EQ(state.crewPhase, phase.number) << "without what the press needs";
      }
    }
    for (const Condition& c : phase.ends) apply(c, 0.0);
    for (const Condition& c : phase.buttonNeeds) apply(c, 0.0);
  }
}

// The two switches of the table are the state file's [Crew] keys, and each lets only its own member's
// hands work: the engineer's seat-belt sign and the co-pilot's radio of the cockpit preparation.
TEST_F(CrewFlow, EachCrewSwitchIsItsStateFileKeyAndGatesItsMembersHands) {
  for (const kavelsim::flow::CrewSwitch& crewSwitch : kavelsim::flow::kCrewSwitches) {
    SCOPED_TRACE(crewSwitch.variable);
    bool found = false;
    for (const StateRow& row : kStateRows)
      if (std::string(row.section) == kSectionCrew && std::string(row.key) == crewSwitch.stateFileKey) {
        found = true;
        EXPECT_EQ(row.variableCount, 1);
        EXPECT_EQ(std::string(row.variables[0]), crewSwitch.variable);
      }
    EXPECT_TRUE(found);
  }
  ASSERT_EQ(std::size(kavelsim::flow::kCrewSwitches), 2u);
  EXPECT_EQ(std::string(kavelsim::flow::kCrewSwitches[0].variable), var::kVirtCrewBI);
  EXPECT_EQ(std::string(kavelsim::flow::kCrewSwitches[1].variable), var::kVirtCrew2P);
  token(868, 1.0);  // the cabin's sign on: the engineer switches it
  const auto acts = [](const std::vector<Effect>& effects, const char* variable, std::uint32_t key) {
    return std::any_of(effects.begin(), effects.end(), [&](const Effect& e) {
      return (variable != nullptr && e.kind == Effect::Set && e.text == variable) || (key != 0 && e.kind == Effect::Key && e.id == key);
    });
  };
  constexpr std::uint32_t kSeatBeltSign = 66389;
  EXPECT_TRUE(acts(runSet(crew::actions::kPreparation, 1, 0), nullptr, kSeatBeltSign));
  EXPECT_FALSE(acts(runSet(crew::actions::kPreparation, 1, 0), var::k2077Main, 0));
  EXPECT_TRUE(acts(runSet(crew::actions::kPreparation, 0, 1), var::k2077Main, 0));
  EXPECT_FALSE(acts(runSet(crew::actions::kPreparation, 0, 1), nullptr, kSeatBeltSign));
  EXPECT_TRUE(runSet(crew::actions::kPreparation, 0, 0).empty());
}

// The press loads 50 and its call counts it down once, as it counts the card's wait down once: the
// announcement comes 49 calls after the press only if the wait stood at 50 or less when pressed.
TEST_F(CrewFlow, APressWithinACardsWaitBringsNothing) {
  constexpr std::int32_t kAfter = kavelsim::flow::kPressBringsAnnouncementAfter;
  atPhase(crew::kApuStart, crew::kAnnouncementPending, -1);
  state.cardSpacing = kAfter + 2;
  pressCrewButton();
  EXPECT_TRUE(callsPlaying(run(200), crewRecording("cr_k1")).empty());
  state.cardSpacing = kAfter + 1;
  pressCrewButton();
  EXPECT_EQ(callsPlaying(run(200), crewRecording("cr_k1")), std::vector<int>{kAfter});
}

}  // namespace
}  // namespace kavel::test
