/*
 * Checks the flap callouts and the rows of the takeoff phase, from the power callout to the climb.
 * The takeoff rows run in order and crewStep remembers the last one passed, so a call can pass
 * several rows but cannot go back to an earlier one unless the step is reset. From V2 on, the
 * engineer's and co-pilot's own actions join the callouts, each held back by that member's switch.
 * The flap callouts keep a separate memory of the position last called.
 */
#include <gtest/gtest.h>

#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

using FlapCallouts = CrewTest;

TEST_F(FlapCallouts, WindowsMemoryAndTheHandleForTwenty) {
  struct Step {
    double flaps;
    double handle;
    std::vector<std::string> callouts;
  };
  // The steps build on each other, because a position is called only when it differs from the last
  // one called. Thus 21 is silent after 20, and 10 lies in no window and leaves 35 remembered, so
  // 36.9 is silent too. The windows are below 2, between 18 and 22, and between 33 and 37.
  const Step steps[] = {
      {0, 0, {}},                                   // at load the flaps are already called up
      {20, 0, {}},                                  // 20 waits for the handle
      {20, 0.5, {crewRecording("bi_flaps20")}},
      {21, 1, {}},
      {18, 1, {}},  {22, 1, {}}, {33, 1, {}}, {37, 1, {}}, {2, 1, {}},  // bounds are strict
      {1.9, 1, {crewRecording("bi_flaps0")}},
      {35, 0, {crewRecording("bi_flaps35")}},       // 0 straight to 35
      {10, 0, {}},
      {36.9, 0, {}},
      {19, 1, {crewRecording("bi_flaps20")}},
  };
  for (const Step& step : steps) {
    token(token::kFlapsAngle, step.flaps);
    token(token::kFlapsHandle, step.handle);
    call();
    EXPECT_EQ(commands(), step.callouts) << step.flaps << " " << step.handle;
  }
}

class TakeoffCallouts : public CrewTest {
 protected:
  TakeoffCallouts() {
    atPhase(crew::kTakeoff);
    // With the gear down, no gear-up callout mixes with the commands expected here.
    token(token::kGearPosition, 16383);
  }
};

// A speed of 131 is past the first three speed rows but short of V1, so together with the power
// row four callouts play in table order and the step ends at 4.
TEST_F(TakeoffCallouts, OneCallCanFireSeveralRows) {
  token(token::kEngine2Speed, 95);
  token(token::kAirspeed, 131);
  call();
  EXPECT_EQ(commands(), (std::vector<std::string>{crewRecording("bi_tonorm"), crewRecording("2p_120"),
                                                  crewRecording("2p_150"), crewRecording("bi_stabnorm")}));
  EXPECT_EQ(state.crewStep, 4);
}

TEST_F(TakeoffCallouts, SpeedRowsThenV2WaitsForHeightThenTheEngineersFlaps) {
  set(var::kVirtCrewBI, 1);
  token(token::kEngine2Speed, 95);
  token(token::kGearPosition, 16383);
  const std::pair<double, const char*> speeds[] = {
      {98, nullptr}, {98.5, "2p_120"}, {125.5, "2p_150"}, {130.5, "bi_stabnorm"}, {145.5, "2p_V1"}, {160.5, "2p_VR"}};
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_tonorm")});
  // Each speed is just past its row's bound and short of the next, so one callout plays per call.
  // The first pair shows that exactly 98 is not enough.
  for (const auto& [speed, recording] : speeds) {
    token(token::kAirspeed, speed);
    call();
    EXPECT_EQ(commands(), recording ? std::vector<std::string>{crewRecording(recording)} : std::vector<std::string>{})
        << speed;
  }
  token(token::kAirspeed, 200);
  token(token::kHeight, 10);
  call();
  EXPECT_TRUE(commands().empty());
  // Speed alone did not bring V2 at a height of 10; the row also needs more than 10.
  token(token::kHeight, 10.5);
  call();
  // V2, then the climb-out set: the engineer's hands follow the callout.
  EXPECT_EQ(actions(), (std::vector<Effect>{command("bi_V2"), key(66060), key(kFollowUpKey),
                                           write(var::kFaryVyp, 0), key(66079)}));
  EXPECT_EQ(state.crewStep, 7);
  // Exactly 100 is too low for the flaps. At 101 only the switch value 2 holds them back, and the
  // step waits at 7 until it reads 1.
  token(token::kAirspeed, 211);
  token(token::kHeight, 100);
  call();
  EXPECT_TRUE(host.keyIds().empty());
  token(token::kHeight, 101);
  set(var::kVirtCrewBI, 2);  // the engineer's own flaps-up needs exactly 1
  call();
  EXPECT_TRUE(host.keyIds().empty());
  EXPECT_EQ(state.crewStep, 7);
  set(var::kVirtCrewBI, 1);
  call();
  EXPECT_EQ(host.keyIds(), std::vector<std::uint32_t>{65595});
  EXPECT_EQ(state.crewStep, 8);
}

TEST_F(TakeoffCallouts, ExitNeedsTheStandardSettingInSinglePrecisionAndFiveHundred) {
  struct Case {
    std::int32_t step;
    double setting;
    double height;
    bool exits;
  };
  // The setting must lie strictly between 1012 and 1014 after rounding. Single-precision values
  // are about 0.00006 apart here, so 1012.00001 falls back to 1012 while 1012.0001 becomes about
  // 1012.00012 and passes. The height must be above 500 and the step at least 7.
  const Case cases[] = {
      {7, 1013.0, 501, true},      {7, 1012.0, 501, false},    {7, 1014.0, 501, false},
      {7, 1012.00001, 501, false},  // rounds to 1012 in single precision
      {7, 1013.99999, 501, false},  // rounds to 1014
      {7, 1012.0001, 501, true},   {7, 1013.0, 500, false},    {6, 1013.0, 501, false},
      {8, 1013.0, 501, true},
  };
  for (const Case& c : cases) {
    atPhase(crew::kTakeoff, c.step);
    token(token::kAltimeterSetting, c.setting);
    token(token::kHeight, c.height);
    token(token::kAirspeed, 150);
    token(token::kGearPosition, 16383);
    call();
    EXPECT_EQ(state.crewPhase, c.exits ? crew::kClimb : crew::kTakeoff) << c.setting << " " << c.height << " " << c.step;
    if (c.exits) {
      EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("cr_ta")});
      EXPECT_EQ(state.crewStep, 0);
      // The climb starts with no countdown running and no card pending.
      EXPECT_EQ(state.crewCountdown, -1);
    }
  }
}

// The value is written again in each call while the conditions hold, not once, so three calls give
// three writes. A switch at 2 does not count as on, and engine 2 reaching 92 stops the writes.
TEST_F(TakeoffCallouts, CopilotSetsTheAirConditioningEveryCallWithHisSwitchAtOne) {
  token(token::kHeight, 201);
  token(token::kEngine2Speed, 91.9);
  atPhase(crew::kTakeoff, 8);
  for (const auto& [copilot, writes] : {std::pair{0.0, 0}, std::pair{2.0, 0}, std::pair{1.0, 3}}) {
    set(var::kVirtCrew2P, copilot);
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      call();
      count += host.writesOf(var::kSRDCondSw);
    }
    EXPECT_EQ(count, writes) << copilot;
  }
  EXPECT_EQ(host.value(var::kSRDCondSw), 4.0);
  token(token::kEngine2Speed, 92);
  call();
  EXPECT_EQ(host.writesOf(var::kSRDCondSw), 0);
}

// The pending step is also the step that waits for the first speed row. At 100 that row passes in
// call 0 and moves the step on, so the power row at step 0 is never visited and the countdown ends
// with no pending step to play the card.
TEST_F(TakeoffCallouts, RollingBeforeTheCardSkipsPowerAndTheCard) {
  atPhase(crew::kTakeoff, crew::kAnnouncementPending, 30);
  token(token::kEngine2Speed, 95);
  token(token::kAirspeed, 100);
  const auto log = run(100);
  EXPECT_EQ(callsPlaying(log, crewRecording("2p_120")), std::vector<int>{0});
  EXPECT_TRUE(callsPlaying(log, crewRecording("bi_tonorm")).empty());
  EXPECT_TRUE(callsPlaying(log, crewRecording("cr_k5")).empty());
}

}  // namespace
}  // namespace kavel::test
