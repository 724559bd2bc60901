#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "crew/crew_actions.h"
#include "module/panel.h"
#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

using CrewActions = CrewTest;

std::vector<std::pair<int, Effect>> withFollowUp(int c, Effect first) {
  return {{c, first}, {c, key(kFollowUpKey)}};
}

// The order of the after-start steps is the full-flight scenario's business; here, what the set
// leaves behind and how each hand movement reaches the simulator.
TEST_F(CrewActions, AfterStartSetsEverySwitchOnceAndLetsTheSimulatorFollowEach) {
  bothSwitches(1);
  token(token::kSpoilers, 1);  // keeps the repeating spoiler step out of this run
  token(token::kVerticalSpeedSign, -1.5);
  set(var::kGMKp, 5);
  atPhase(crew::kAfterStart, crew::kAnnouncementPending, 700);
  state.cardSpacing = 2000;  // no card at the end: the phase stays
  const auto log = run(701);

  std::map<std::string, int> writes;
  std::vector<std::uint32_t> engineSwitches;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Effect& effect = log[i].effect;
    if (effect.kind == Effect::Key && effect.id >= 66363 && effect.id <= 66365) engineSwitches.push_back(effect.id);
    if (effect.kind != Effect::Set) continue;
    ++writes[effect.text];
    const std::string& name = effect.text;
    // The compass's own variables are set without a follow-up; the navigation power follows the
    // compass heading's and the "SP50" switch's.
    if (name == var::kGMKp || name == var::kGMKp2 || (name == var::kGMKMk && effect.value == 0)) continue;
    ASSERT_LT(i + 1, log.size()) << name;
    const Logged& next = log[i + 1];
    const bool navigation = name == var::kGMKMk || name == var::kSP50;
    EXPECT_EQ(next.effect, key(navigation ? 66360 : kFollowUpKey)) << name;
    EXPECT_EQ(next.call, log[i].call) << name;
  }

  for (const char* name : {var::kSP50, var::kManSw, var::kSeatBeltsCrew, var::kPT500AP, var::kPT500RLS,
                           var::kACT5On, var::kSRDVozdSw, var::kSRDRezSw, var::kSRDTsalonSw, var::kRIOInd,
                           var::kPOSAuto, var::kPOSSel, var::kPOSRIOSel, var::kPOSEng1, var::kPOSEng2, var::kPOSEng3,
                           var::kSteklo, var::kBooster, var::kSRDCondSw, var::kFaryVyp, var::kGMKp, var::kGMKp2})
    EXPECT_EQ(writes[name], 1) << name;
  // Each engine once, the last started first.
  EXPECT_EQ(engineSwitches, (std::vector<std::uint32_t>{66365, 66364, 66363}));
  // What the taxi-out waits for is set: both hydraulic switches on.
  EXPECT_EQ(host.value(var::kPT500RLS), 1.0);
  EXPECT_EQ(host.value(var::kPT500AP), 1.0);
  // "GMK mk" comes on with the compass heading and is cleared on every call once the heading is 0.
  EXPECT_EQ(writes[var::kGMKMk], 1 + 10);
  EXPECT_EQ(host.value(var::kGMKMk), 0.0);
}

TEST_F(CrewActions, ButtonAtFourHundredSkipsToTheCountdownOfFifty) {
  bothSwitches(1);
  token(token::kSpoilers, 1);
  set(var::kGMKp, 5);
  atPhase(crew::kAfterStart, crew::kAnnouncementPending, 400);
  pressCrewButton();
  // Call 0 sees 400, then the press reloads 50 and the same call counts it to 49: call i sees 50 - i.
  std::vector<std::pair<int, Effect>> got;
  for (const Logged& entry : run(52)) got.push_back({entry.call == 0 ? 400 : 50 - entry.call, entry.effect});
  std::vector<std::pair<int, Effect>> expected = withFollowUp(400, write(var::kManSw, 1));
  for (const auto& row : withFollowUp(25, write(var::kFaryVyp, 1))) expected.push_back(row);
  expected.push_back({10, write(var::kGMKp, 0)});
  expected.push_back({9, write(var::kGMKMk, 0)});
  expected.push_back({9, write(var::kGMKp2, 0)});
  for (int c = 8; c >= 1; --c) expected.push_back({c, write(var::kGMKMk, 0)});
  expected.push_back({1, command("gnd_allok")});
  expected.push_back({0, write(var::kGMKMk, 0)});
  expected.push_back({-1, write(var::kGMKMk, 0)});  // still phase 5: its card read, set 2 runs on
  // The step keyed to 50 is never made: the pressing call already counted the 50 down to 49.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(host.writesOf(var::kSRDCondSw), 0);
}

TEST_F(CrewActions, StepsBelowACountdownValueRepeatOnEveryCall) {
  set(var::kVirtCrewBI, 1);
  atPhase(crew::kAfterStart, crew::kAnnouncementPending, 202);
  state.cardSpacing = 5000;
  const auto log = run(210);
  int spoilerCalls = 0;
  for (const Logged& entry : log)
    if (entry.effect == key(66239)) ++spoilerCalls;
  EXPECT_EQ(spoilerCalls, 210 - 3);  // c 199 down to 0, then resting at -1
}

TEST_F(CrewActions, AntiIcingStepsNeedTheTruncatedSignBelowZero) {
  token(token::kSpoilers, 1);
  set(var::kGMKp, 5);
  for (const auto& [sign, made] : {std::pair{0.5, false}, std::pair{-0.5, false}, std::pair{-1.5, true}}) {
    token(token::kVerticalSpeedSign, sign);
    state.crewCountdown = 100;
    const std::vector<Effect> none;
    const std::vector<Effect> steklo{write(var::kSteklo, 1), key(kFollowUpKey)};
    EXPECT_EQ(runSet(2, 1, 0), made ? steklo : none) << sign;
    // The co-pilot's anti-icing steps at 150, 125, 120 and 117 follow the same sign.
    for (std::int32_t c : {150, 125, 120, 117}) {
      state.crewCountdown = c;
      EXPECT_EQ(runSet(2, 0, 1).size(), made ? 2u : 0u) << sign << " " << c;
    }
  }
}

TEST_F(CrewActions, SwitchValueTwoCountsInsideTheSetsButNotForTheBlocks) {
  bothSwitches(2);
  token(token::kSeatBeltSign, 1);
  atPhase(crew::kPreparation, crew::kAnnouncementPending, 500);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{key(66389), key(65752), write(var::k2077Main, 1),
                                           write(var::k2077Germ, 7600), write(var::kOknoRight, 1),
                                           write(var::kSound, 4)}));

  // Taxi-out: the starter release needs the engineer's switch at exactly 1.
  token(token::kStarterEngaged, 1);
  token(token::kParkingBrake, 32000);
  atPhase(crew::kTaxiOut);
  call();
  EXPECT_TRUE(host.keyIds().empty());
  set(var::kVirtCrewBI, 1);
  call();
  EXPECT_EQ(host.keyIds(), std::vector<std::uint32_t>{65604});

  // The co-pilot's watch runs only with his switch at exactly 1.
  set(var::kOblL, -1600);
  call();
  EXPECT_EQ(host.writesOf(var::kOblL), 0);
  set(var::kVirtCrew2P, 1);
  call();
  EXPECT_EQ(host.value(var::kOblL), -1500);
}

TEST_F(CrewActions, BothSwitchesOffDoNothing) {
  token(token::kSeatBeltSign, 1);
  token(token::kBrakes, 20000);
  for (std::int32_t set : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
    state.crewCountdown = 49;
    EXPECT_TRUE(runSet(set, 0, 0).empty()) << set;
  }
  // Numbers outside 1..10 do nothing whatever the switches.
  for (std::int32_t set : {0, 11, -1}) EXPECT_TRUE(runSet(set, 1, 1).empty()) << set;
}

TEST_F(CrewActions, CopilotWatchReadsEachVariableOnceForItsRows) {
  struct Case {
    double centre;
    std::vector<Effect> effects;
  };
  const Case cases[] = {
      {-1200, {write(var::kPOSSel, 2)}},
      {-1600, {write(var::kOblC, -1500), write(var::kPOSSel, 2)}},
      {-1000, {}},
      {-800, {write(var::kPOSSel, 1)}},
      {-700, {}},
      {151, {write(var::kPOSSel, 0)}},
      {150, {}},
  };
  for (const Case& c : cases) {
    set(var::kOblC, c.centre);
    EXPECT_EQ(runSet(7, 0, 1), c.effects) << c.centre;
  }

  set(var::kOblC, 0);
  const std::pair<double, std::vector<Effect>> ice[] = {
      {4001, {write(var::kStekloSel, 1)}}, {4000, {}}, {3999, {write(var::kStekloSel, 0)}}, {3500, {}},
      {2100, {write(var::kSteklo, 1)}},    {2200, {}}, {1500, {write(var::kSteklo, 1)}},    {1400, {}},
  };
  for (const auto& [value, effects] : ice) {
    set(var::kStekloIce, value);
    EXPECT_EQ(runSet(7, 0, 1), effects) << value;
  }

  set(var::kStekloIce, 0);
  const std::tuple<double, double, std::vector<Effect>> reserve[] = {
      {2101, 2, {write(var::kSRDRezSw, 1)}}, {2100, 2, {}}, {2100, 1, {}},
      {2099, 1, {write(var::kSRDRezSw, 2)}}, {2099, 2, {}},
  };
  for (const auto& [height, position, effects] : reserve) {
    token(token::kHeight, height);
    set(var::kSRDRezSw, position);
    EXPECT_EQ(runSet(7, 0, 1), effects) << height << " " << position;
  }
}

TEST_F(CrewActions, SingleCallSets) {
  // Taxi: moving with the flaps up, on every call.
  token(token::kAirspeed, 6);
  token(token::kFlapsAngle, 4);
  refreshToken(tokens.flapsAngle);
  token(token::kPhaseFlag13, 0);
  set(var::kOknoRight, 1);
  state.crewCountdown = 320;
  EXPECT_EQ(runSet(3, 1, 1), (std::vector<Effect>{key(65597), key(66072), key(kFollowUpKey)}));

  state.crewCountdown = 49;
  EXPECT_EQ(runSet(4, 1, 1), (std::vector<Effect>{write(var::kSRDCondSw, 5), key(kFollowUpKey)}));
  EXPECT_EQ(runSet(5, 1, 1), (std::vector<Effect>{key(66059), key(kFollowUpKey), write(var::kDUAHeat, 1),
                                                  key(kFollowUpKey), write(var::kPOSEng1, 0),
                                                  write(var::kPOSEng2, 0), write(var::kPOSEng3, 0)}));
  EXPECT_EQ(runSet(6, 1, 1),
            (std::vector<Effect>{key(66060), key(kFollowUpKey), write(var::kFaryVyp, 0), key(66079)}));
  EXPECT_TRUE(runSet(6, 0, 1).empty());

  // Approach: gear down and flaps at 190 with the flaps at 20; landing lights with more than 30.
  token(token::kAirspeed, 190);
  token(token::kGearPosition, 0);
  token(token::kFlapsAngle, 20);
  EXPECT_EQ(runSet(8, 1, 1), (std::vector<Effect>{key(66080), key(65599)}));
  token(token::kGearPosition, 16383);
  token(token::kFlapsAngle, 10);
  EXPECT_EQ(runSet(8, 1, 1), (std::vector<Effect>{key(65597), key(65599)}));
  token(token::kFlapsAngle, 31);
  EXPECT_EQ(runSet(8, 1, 1), (std::vector<Effect>{write(var::kFaryVyp, 1), key(kFollowUpKey)}));
  token(token::kAirspeed, 275);
  token(token::kFlapsAngle, 10);
  EXPECT_TRUE(runSet(8, 1, 1).empty());

  // Final approach: landing lights at 350 and 360, air conditioning below 300.
  token(token::kHeight, 299);
  set(var::kFarySvetL, 1);
  set(var::kFarySvetR, 2);
  set(var::kSRDCondSw, 4);
  EXPECT_EQ(runSet(9, 1, 1), (std::vector<Effect>{write(var::kFarySvet, 3), key(kFollowUpKey)}));
  set(var::kSRDCondSw, 1);
  set(var::kFarySvetR, 0);
  token(token::kHeight, 355);
  EXPECT_EQ(runSet(9, 1, 1), (std::vector<Effect>{write(var::kFarySvet, 6), key(kFollowUpKey)}));
  token(token::kHeight, 299.5);
  EXPECT_EQ(runSet(9, 0, 1), (std::vector<Effect>{write(var::kSRDCondSw, 5), key(kFollowUpKey)}));
}

// The after-landing schedule from the reload at 0 down to the co-pilot's last step.
std::vector<std::pair<int, Effect>> afterLandingSchedule(bool engineer, bool copilot) {
  std::vector<std::pair<int, Effect>> rows;
  auto follow = [&](int c, Effect first) {
    rows.push_back({c, first});
    rows.push_back({c, key(kFollowUpKey)});
  };
  if (engineer) {
    follow(880, key(66239));
    follow(850, write(var::kFarySvet, 1));
    follow(840, write(var::kFarySvet, 4));
    follow(815, write(var::kFaryVyp, 0));
    follow(790, key(65987));
    follow(780, key(65992));
    follow(770, key(65997));
    follow(740, write(var::kSteklo, 0));
    follow(700, write(var::kManSw, 0));
    follow(680, write(var::kBooster, 0));
    follow(650, write(var::kACT5On, 0));
    rows.push_back({630, write(var::kSP50, 0)});
    rows.push_back({630, key(66360)});
  }
  if (copilot) {
    follow(500, write(var::kRIOInd, 0));
    follow(480, write(var::kPOSSel, 0));
    follow(450, write(var::kPOSRIOSel, 0));
    follow(410, write(var::kPOSAuto, 0));
    follow(310, write(var::kSeatBeltsCrew, 0));
    follow(290, write(var::kPT500RLS, 0));
    follow(280, write(var::kPT500AP, 0));
    follow(250, key(66363));
    follow(220, key(66364));
    follow(200, key(66365));
    follow(190, write(var::kSRDVozdSw, 0));
    follow(170, write(var::kSRDRezSw, 0));
    follow(140, write(var::kSRDTsalonSw, 0));
  }
  return rows;
}

TEST_F(CrewActions, AfterLandingScheduleRunsFromTheReloadAndRepeats) {
  bothSwitches(1);
  token(token::kParkingBrake, 20000);
  token(token::kAirspeed, 20);  // still rolling: the lights and flaps rows stay out
  token(token::kGearPosition, 16383);
  token(token::kMainPower, 1);
  atPhase(crew::kAfterLanding, 0, 0);
  const auto log = run(2002);
  std::vector<std::pair<int, Effect>> got;
  for (const Logged& entry : log) got.push_back({1000 - entry.call, entry.effect});
  auto expected = afterLandingSchedule(true, true);
  // 1000 calls after the reload the countdown stands at 0 again and the schedule repeats.
  for (const auto& [c, effect] : afterLandingSchedule(true, true)) expected.push_back({c - 1000, effect});
  EXPECT_EQ(got, expected);
}

TEST_F(CrewActions, AfterLandingWaitsWhileTheParkingBrakeIsOff) {
  bothSwitches(1);
  token(token::kParkingBrake, 10000);
  token(token::kAirspeed, 20);
  token(token::kGearPosition, 16383);
  token(token::kMainPower, 1);
  atPhase(crew::kAfterLanding, 0, 0);
  const auto log = run(1000);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(state.crewCountdown, -1);
}

TEST_F(CrewActions, CopilotAloneLoadsTheAfterLandingCountdown) {
  set(var::kVirtCrew2P, 1);
  set(var::kDUAHeat, 1);
  token(token::kParkingBrake, 20000);
  token(token::kAirspeed, 20);
  token(token::kGearPosition, 16383);
  token(token::kMainPower, 1);
  atPhase(crew::kAfterLanding, 0, 0);
  const auto log = run(1000);
  std::vector<std::pair<int, Effect>> got;
  for (const Logged& entry : log) got.push_back({1000 - entry.call, entry.effect});
  std::vector<std::pair<int, Effect>> expected = {
      {1000, write(var::kDUAHeat, 0)}, {1000, key(66073)}, {1000, key(kFollowUpKey)}};
  for (const auto& row : afterLandingSchedule(false, true)) expected.push_back(row);
  EXPECT_EQ(got, expected);
}

TEST_F(CrewActions, EngineerLightsAndFlapsAfterLanding) {
  set(var::kVirtCrewBI, 1);
  token(token::kMainPower, 1);
  token(token::kAirspeed, 7.5);
  token(token::kGearPosition, 16383);
  token(token::kFlapsAngle, 6);
  set(var::kFarySvetL, 0);
  set(var::kFarySvetR, 1);
  atPhase(crew::kAfterLanding);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{write(var::kFarySvet, 2), key(kFollowUpKey), key(65595)}));
}

}  // namespace
}  // namespace kavel::test
