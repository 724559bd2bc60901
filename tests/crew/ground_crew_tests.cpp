/*
 * Steps the mechanic's state machine and the engine-start callouts one call at a time and compares
 * what each call wrote. A mechanic test puts a request into groundCrewState().state, lets call()
 * advance it, and reads the figure variable, the timer and the state it ends in. An engine test
 * sits in the engine-start phase, where the selector picks the engine and crewStep remembers how
 * far its callouts have come. Durations are counted in calls, so the expected lengths depend on
 * how many calls came before.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

class Mechanic : public CrewTest {
 protected:
  // Run-length encodes the figure as it stands after each call: 150, 150, 100 gives {150, 2},
  // {100, 1}. The counts add up to the number of calls asked for.
  std::vector<std::pair<double, int>> figureRuns(int calls) {
    std::vector<std::pair<double, int>> runs;
    for (int i = 0; i < calls; ++i) {
      call();
      const double figure = host.value(var::kMaintenanceMan);
      if (runs.empty() || runs.back().first != figure) {
        runs.push_back({figure, 1});
      } else {
        ++runs.back().second;
      }
    }
    return runs;
  }
};

// An absent mechanic needs one call to appear before he can signal. The second call starts the
// signal and already counts its timer to 149; with the 147 calls that follow, the signal shows for
// 148 calls.
TEST_F(Mechanic, SignalFromAbsentAppearsFirstThenSignalsThenStands) {
  groundCrewState().state = mechanic::kSignal;
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{write(var::kMaintenanceMan, 100)}));
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{write(var::kMaintenanceMan, 150)}));
  EXPECT_EQ(groundCrewState().timer, 149);
  EXPECT_EQ(figureRuns(200), (std::vector<std::pair<double, int>>{{150, 147}, {100, 53}}));
  EXPECT_EQ(groundCrewState().state, mechanic::kStanding);
}

TEST_F(Mechanic, SignalWalkAndSignalThenWalkTimings) {
  struct Case {
    std::int32_t request;
    std::vector<std::pair<double, int>> runs;
  };
  // He already stands at 100 here, so no call goes to appearing. Each row adds up to 600 calls,
  // and a walk that follows a signal shows one call longer than a walk alone, 449 against 448.
  const Case cases[] = {
      {mechanic::kSignal, {{150, 148}, {100, 452}}},
      {mechanic::kWalkAway, {{2, 448}, {0, 152}}},
      {mechanic::kSignalThenWalk, {{150, 148}, {2, 449}, {0, 3}}},
  };
  for (const Case& c : cases) {
    // A fresh state keeps the previous case's timer from running on into this one.
    groundCrewState() = GroundCrewState{};
    set(var::kMaintenanceMan, 100);
    groundCrewState().state = c.request;
    EXPECT_EQ(figureRuns(600), c.runs) << c.request;
    EXPECT_EQ(groundCrewState().state, c.request == mechanic::kSignal ? mechanic::kStanding : mechanic::kAbsent);
  }
}

// A speed of exactly 1 leaves the signal running. Above it the figure is cleared and the state
// goes to absent in the same call, without a walk, and the next call writes nothing more.
TEST_F(Mechanic, RollingAboveOneSendsHimAwayAtOnce) {
  set(var::kMaintenanceMan, 100);
  groundCrewState().state = mechanic::kSignal;
  call();
  token(token::kAirspeed, 1.0);
  call();
  EXPECT_EQ(host.value(var::kMaintenanceMan), 150);
  EXPECT_EQ(groundCrewState().state, mechanic::kSignal);
  token(token::kAirspeed, 1.5);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{write(var::kMaintenanceMan, 0)}));
  EXPECT_EQ(groundCrewState().state, mechanic::kAbsent);
  call();
  EXPECT_TRUE(actions().empty());
}

TEST_F(Mechanic, StandingOnlyReappearsWhenSomethingClearedTheFigure) {
  set(var::kMaintenanceMan, 100);
  groundCrewState().state = mechanic::kStanding;
  EXPECT_TRUE(run(10, [](int) {}, true).empty());
  set(var::kMaintenanceMan, 0);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{write(var::kMaintenanceMan, 100)}));
}

// The new request replaces the state but not the timer: 100 calls plus 348 make the usual 448 of a
// walk. He then stands, and the signal's 150 is never shown.
TEST_F(Mechanic, ARequestWhileAWalkRunsEndsWithTheRunningTimer) {
  set(var::kMaintenanceMan, 100);
  groundCrewState().state = mechanic::kWalkAway;
  run(100);
  groundCrewState().state = mechanic::kSignal;  // the figure reads 2: nothing restarts
  const auto runs = figureRuns(400);
  EXPECT_EQ(runs, (std::vector<std::pair<double, int>>{{2, 348}, {100, 52}}));
  EXPECT_EQ(groundCrewState().state, mechanic::kStanding);
}

using EngineStart = CrewTest;

TEST_F(EngineStart, EachEngineCyclesThroughTheThreeCallouts) {
  atPhase(crew::kEngineStart);
  set(var::kAI25EngSel, 2);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("gnd_eng2")});
  EXPECT_EQ(state.crewStep, 1);
  EXPECT_EQ(groundCrewState().state, mechanic::kSignal);
  call();
  EXPECT_TRUE(commands().empty());
  token(token::kEngine2Speed, 5.5);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_engstart")});
  token(token::kEngine2Speed, 51);
  call();
  EXPECT_TRUE(commands().empty());
  // The step goes back to 0 here. At 52 the engine is no longer at rest, so the next call does not
  // start the cycle again.
  token(token::kEngine2Speed, 52);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_eng2")});
  EXPECT_EQ(state.crewStep, 0);
  call();  // engine 2 runs: nothing more for it
  EXPECT_TRUE(commands().empty());
}

TEST_F(EngineStart, ExactlyFiveIsNeitherAtRestNorTurning) {
  atPhase(crew::kEngineStart);
  set(var::kAI25EngSel, 2);
  token(token::kEngine2Speed, 5.0);
  call();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(state.crewStep, 0);
  EXPECT_EQ(groundCrewState().state, mechanic::kAbsent);
}

TEST_F(EngineStart, AJumpPastBothThresholdsGivesBothCalloutsAndTheExitTest) {
  atPhase(crew::kEngineStart, 1, 500);
  set(var::kAI25EngSel, 1);
  token(token::kEngine1Speed, 3);
  token(token::kEngine2Speed, 60);
  token(token::kEngine3Speed, 60);
  call();
  EXPECT_TRUE(commands().empty());
  token(token::kEngine1Speed, 60);
  call();
  EXPECT_EQ(commands(), (std::vector<std::string>{crewRecording("bi_engstart"), crewRecording("bi_eng1")}));
  EXPECT_EQ(state.crewPhase, crew::kAfterStart);  // all three above 44 in the same call
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
  // 16838 % 500 is 338, so the delay is 838 and reads 837 after the call that loaded it. The 500
  // given to atPhase is overwritten.
  EXPECT_EQ(state.crewCountdown, 500 + 16838 % 500 - 1);
}

TEST_F(EngineStart, ExitTestOnlyFromStepZero) {
  token(token::kEngine1Speed, 45);
  token(token::kEngine2Speed, 45);
  token(token::kEngine3Speed, 45);
  // The speeds would pass in every case, so the step alone decides. Selecting engine 2 at step 0
  // does not hold the phase, because at 45 it is not at rest.
  for (const auto& [selector, step, exits] : {std::tuple{0, 1, false}, std::tuple{0, 2, false},
                                              std::tuple{4, 1, false}, std::tuple{0, 3, false},
                                              std::tuple{0, 0, true}, std::tuple{2, 0, true}}) {
    atPhase(crew::kEngineStart, step, 500);
    set(var::kAI25EngSel, selector);
    call();
    EXPECT_TRUE(commands().empty()) << selector << " " << step;
    EXPECT_EQ(state.crewPhase, exits ? crew::kAfterStart : crew::kEngineStart) << selector << " " << step;
  }
  // The bound is strict: one engine at exactly 44 keeps the crew in the phase even from step 0.
  token(token::kEngine3Speed, 44);
  atPhase(crew::kEngineStart);
  call();
  EXPECT_EQ(state.crewPhase, crew::kEngineStart);
}

}  // namespace
}  // namespace kavel::test
