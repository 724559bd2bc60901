/*
 * Checks how the crew moves from phase to phase: by the button, by cockpit conditions, by joining
 * a flight in the air and by the gear going down. A test seats the crew with atPhase(phase, step,
 * countdown), sets tokens and variables, advances with call() or run(), and then reads the
 * commands played and the state left behind. A card plays when the countdown runs out at the
 * pending step with no card spacing left. The state carries over from call to call, so the loops
 * seat the crew again for each case. Expected delays are built from the random sequence's first
 * draw, 16838, and in one test from its second.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "crew/crew_state.h"
#include "crew/single_precision.h"
#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

using PhaseMachine = CrewTest;

// Without power the press is still used up: the variable returns to 0 and the countdown is loaded,
// but the phase stays idle. The unused countdown runs down to its resting value, -1, so a second
// press is needed once power is on.
TEST_F(PhaseMachine, ButtonStartsTheCrewOnlyWithPower) {
  pressCrewButton();
  call();
  EXPECT_EQ(state.crewPhase, crew::kIdle);
  EXPECT_EQ(state.crewCountdown, 49);  // the press loaded 50 and the call counted once
  EXPECT_EQ(host.value(var::kBiKkp), 0.0);

  const auto idle = run(60);
  EXPECT_TRUE(idle.empty());
  EXPECT_EQ(state.crewCountdown, -1);

  token(token::kMainPower, 1.0);
  pressCrewButton();
  call();
  EXPECT_EQ(state.crewPhase, crew::kPreparation);
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
  // 16838 % 1000 is 838, so the delay is 1338 and reads 1337 after this call.
  EXPECT_EQ(state.crewCountdown, 500 + 16838 % 1000 - 1);  // the random delay, not the button's 50
}

// The value is cut to a whole number before it is compared with 1, so 0.9 counts as 0 and 1.9 as
// 1. The variable reads 0 after the call even when the value was no press.
TEST_F(PhaseMachine, ButtonValueOtherThanOneIsNoPress) {
  token(token::kMainPower, 1.0);
  for (double value : {0.0, 2.0, 0.9, -1.0}) {
    set(var::kBiKkp, value);
    call();
    EXPECT_EQ(state.crewPhase, crew::kIdle) << value;
    EXPECT_EQ(host.value(var::kBiKkp), 0.0);
  }
  set(var::kBiKkp, 1.9);  // truncated to 1
  call();
  EXPECT_EQ(state.crewPhase, crew::kPreparation);
}

// The call that loads the delay also counts it, which is why a delay of 1338 loaded in call 0
// plays its card in call 1337.
TEST_F(PhaseMachine, PhaseEnteredWithDelayDAnnouncesDMinusOneCallsLater) {
  token(token::kMainPower, 1.0);
  const auto log = run(1400, [&](int i) {
    if (i == 0) pressCrewButton();
  });
  const int delay = 500 + 16838 % 1000;
  EXPECT_EQ(callsPlaying(log, crewRecording("cr_ready")), std::vector<int>{delay - 1});
  EXPECT_EQ(state.crewStep, 0);
  // The spacing is not counted in the call that plays the card. Calls 1338 to 1399 count it 62
  // times, from 1000 to 938.
  EXPECT_EQ(state.cardSpacing, 1000 - (1400 - delay));
}

// The press replaces the long countdown with 50. Call 10 counts it to 49 and call 59 takes it to
// 0, which plays the card.
TEST_F(PhaseMachine, PromptAnnouncesFortyNineCallsLater) {
  token(token::kMainPower, 1.0);
  pressCrewButton();
  call();  // phase 1, long countdown
  const auto log = run(100, [&](int i) {
    if (i == 10) pressCrewButton();
  });
  EXPECT_EQ(callsPlaying(log, crewRecording("cr_ready")), std::vector<int>{10 + 49});
}

TEST_F(PhaseMachine, ExpiredCountdownOrRunningCardSpacingNeverAnnounces) {
  // A delay of 0: the countdown goes straight to rest.
  atPhase(crew::kBrakeCheck, crew::kAnnouncementPending, 0);
  // Only the step from 1 to 0 announces. Starting at 0, the count goes to -1 and the step stays
  // pending with nothing left to trigger it.
  auto log = run(300);
  EXPECT_TRUE(callsPlaying(log, crewRecording("cr_readytaxi")).empty());
  EXPECT_EQ(state.crewCountdown, -1);
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);

  // The countdown runs out while the last card's spacing still runs.
  atPhase(crew::kLineUp, crew::kAnnouncementPending, 10);
  state.cardSpacing = 100;
  // A countdown that ends during the spacing is lost, not postponed: the spacing is over halfway
  // through these 200 calls and the card still does not play.
  log = run(200);
  EXPECT_TRUE(callsPlaying(log, crewRecording("cr_k3")).empty());

  // The button brings it 49 calls later once the spacing is over.
  state.cardSpacing = 30;
  log = run(60, [&](int i) {
    if (i == 0) pressCrewButton();
  });
  EXPECT_EQ(callsPlaying(log, crewRecording("cr_k3")), std::vector<int>{49});
  // The card plays in call 49, and calls 50 to 59 take ten off its spacing.
  EXPECT_EQ(state.cardSpacing, 2500 - 10);
}

TEST_F(PhaseMachine, AnnouncementTable) {
  struct Row {
    std::int32_t phase;
    const char* recording;
    std::int32_t cardSpacing;
    std::int32_t mechanic;
    std::int32_t phaseAfter;
  };
  const Row rows[] = {
      {1, "cr_ready", 1000, 0, 1},    {2, "cr_k1", 2500, 0, 2},      {3, "gnd_ready", 0, 2, 3},
      {4, "bi_ai9norm", 0, 0, 4},     {5, "gnd_allok", 0, 5, 5},     {6, "cr_k2", 2500, 0, 6},
      {7, "cr_readytaxi", 500, 0, 7}, {9, "cr_k3", 2500, 0, 9},      {10, "cr_k4", 2500, 0, 10},
      {11, "cr_k5", 2500, 0, 11},     {14, "cr_k6", 2500, 0, 14},    {15, "cr_k7", 2500, 0, 15},
      {16, "cr_k8", 2500, 0, 16},     {17, "cr_k9", 2500, 0, 18},
  };
  // A countdown of 1 makes the very next call announce. The ground crew is reset for each row so
  // that the mechanic's request from phase 3 or 5 is not read as the work of a later row. Phase 17
  // is the one row whose announcement also moves the crew on, to 18.
  for (const Row& row : rows) {
    atPhase(row.phase, crew::kAnnouncementPending, 1);
    state.cardSpacing = 0;
    groundCrewState() = GroundCrewState{};
    call();
    EXPECT_EQ(commands(), std::vector<std::string>{crewRecording(row.recording)}) << row.phase;
    EXPECT_EQ(state.crewStep, 0) << row.phase;
    EXPECT_EQ(state.cardSpacing, row.cardSpacing) << row.phase;
    EXPECT_EQ(groundCrewState().state, row.mechanic) << row.phase;
    EXPECT_EQ(state.crewPhase, row.phaseAfter) << row.phase;
  }
  // Airborne and high enough for the landing phases to stay silent; on the ground for the others.
  for (std::int32_t silent : {0, 8, 12, 18, 19}) {
    atPhase(silent, crew::kAnnouncementPending, 1);
    const bool flying = silent >= 18;
    token(token::kHeight, flying ? 5000 : 0);
    token(token::kAirspeed, flying ? 100 : 0);
    state.gearDownAnnounced = 0;
    call();
    EXPECT_TRUE(commands().empty()) << silent;
    // With no card to play, nothing takes the step back to 0.
    EXPECT_EQ(state.crewStep, crew::kAnnouncementPending) << silent;
  }
}

TEST_F(PhaseMachine, JoiningInFlight) {
  struct Case {
    double height;
    double speed;
    std::int32_t phaseBefore;
    bool prompt;
    std::int32_t phaseAfter;
  };
  // Phase 15 is joined at the lower heights and phase 12 from 1500 up, while 50.9 is still too low
  // to join. A crew already at phase 9 stays there until the button is pressed.
  const Case cases[] = {
      {800, 100, 0, false, 15},  {1300, 100, 0, false, 15}, {2000, 100, 0, false, 12},
      {1500, 100, 0, false, 12}, {1200.9, 100, 0, false, 15}, {50.9, 100, 0, false, 0},
      {800, 0, 0, false, 0},     {800, 100, 9, false, 9},   {2000, 100, 9, true, 12},
      {800, 100, 14, true, 15},  // no joining from 14 up: the prompt ends the phase instead
  };
  for (const Case& c : cases) {
    atPhase(c.phaseBefore);
    // The flag starts at 1 so that its reset by the join can be seen.
    state.gearDownAnnounced = 1;
    token(token::kHeight, c.height);
    token(token::kAirspeed, c.speed);
    token(token::kGearPosition, 8000);  // in transit: no gear callout
    if (c.prompt) pressCrewButton();
    call();
    EXPECT_EQ(state.crewPhase, c.phaseAfter) << c.height << " " << c.phaseBefore;
    // Prompted cases are left out because a press loads a countdown of its own. A join without one
    // leaves the crew at step 0 with nothing pending.
    if (c.phaseAfter != c.phaseBefore && !c.prompt) {
      EXPECT_EQ(state.crewStep, 0);
      EXPECT_EQ(state.gearDownAnnounced, 0);
      EXPECT_TRUE(commands().empty());  // no announcement, no countdown
    }
  }
}

// One press carries the crew from takeoff to approach within a single call. The countdown is the
// button's 50 counted once, not a random delay.
TEST_F(PhaseMachine, PromptInTakeoffAtThreeHundredEndsInPhaseSixteen) {
  set(var::kVirtCrewBI, 1);
  atPhase(crew::kTakeoff, 3);
  token(token::kHeight, 300);
  token(token::kAirspeed, 200);
  token(token::kGearPosition, 0);
  state.gearDownAnnounced = 0;
  pressCrewButton();
  call();
  EXPECT_EQ(state.crewPhase, crew::kApproach);
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
  EXPECT_EQ(state.crewCountdown, 49);
  // The approach set ran: below 275 with the gear up the engineer lowers it, and below 230 the flaps.
  EXPECT_EQ(host.keyIds(), (std::vector<std::uint32_t>{66080, 65599}));
}

TEST_F(PhaseMachine, GearCalloutsAndTheGearDownJump) {
  atPhase(crew::kBeforeTakeoff);
  token(token::kAirspeed, 150);
  token(token::kHeight, 700);
  token(token::kGearPosition, 0);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_gearup")});
  EXPECT_EQ(state.gearDownAnnounced, 0);

  // Gear down low: the callout, the box, then the approach test of phase 15 in the same call.
  token(token::kGearPosition, 16383);
  set(var::kBooster, 1);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{command("bi_geardn"), box("oo")}));
  EXPECT_EQ(state.crewPhase, crew::kApproach);  // pitch 0, low, booster on: phase 15 passed at once
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);

  // Without the approach conditions the crew stands at step 2 of phase 15.
  atPhase(crew::kBeforeTakeoff);
  state.gearDownAnnounced = 0;
  set(var::kBooster, 0);
  // Phase 15 is entered at step 2, past its wait for the nose to drop, with no announcement
  // pending. The crew stays there until the approach conditions hold.
  call();
  EXPECT_EQ(state.crewPhase, crew::kDescent);
  EXPECT_EQ(state.crewStep, 2);
  EXPECT_EQ(state.crewCountdown, -1);

  // No jump at 1500, at 50, from phase 15 up, or on the ground.
  for (const auto& [height, from, speed] : {std::tuple{1500.0, 10, 150.0}, std::tuple{50.0, 10, 150.0},
                                            std::tuple{700.0, 15, 150.0}, std::tuple{700.0, 10, 0.0}}) {
    atPhase(from);
    state.gearDownAnnounced = 0;
    token(token::kHeight, height);
    token(token::kAirspeed, speed);
    call();
    EXPECT_TRUE(host.effectsOf(Effect::Box).empty()) << height << " " << from << " " << speed;
  }
}

// The phase change comes before the taxi set is run, so the co-pilot's window and sound writes
// follow the brake callout at once. Moving to taxi loads no new delay: the old 40 just counts to
// 39.
TEST_F(PhaseMachine, BrakeCheckMovesToTaxiAndRunsItsSetInTheSameCall) {
  set(var::kVirtCrew2P, 1);
  set(var::kOknoRight, 1);
  atPhase(crew::kBrakeCheck, 0, 40);
  token(token::kBrakes, 16001);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{command("bi_brakes"), write(var::kOknoRight, 0.0), write(var::kSound, 4.0)}));
  EXPECT_EQ(state.crewPhase, crew::kTaxi);
  EXPECT_EQ(state.crewStep, 0);
  EXPECT_EQ(state.crewCountdown, 39);
}

TEST_F(PhaseMachine, CruiseEndsWhenTheSettingDiffersInSinglePrecision) {
  token(token::kPhaseFlag13, 0);
  // The setting is saved in single precision but compared with the full value. 1013.25 survives
  // the rounding exactly, whereas 1013.2 is saved as about 1013.200012 and so differs at once,
  // ending the cruise although the setting never moved.
  for (const auto& [setting, ends] : {std::pair{1013.25, false}, std::pair{1013.2, true}, std::pair{29.92, true}}) {
    atPhase(crew::kClimb);
    token(token::kAltimeterSetting, setting);
    call();  // phase 12 saves the setting
    EXPECT_EQ(state.savedAltimeterSetting, crew::toSinglePrecision(setting));
    atPhase(crew::kCruise);
    call();
    EXPECT_EQ(state.crewPhase, ends ? crew::kDescent : crew::kCruise) << setting;
  }
  atPhase(crew::kCruise);
  token(token::kAltimeterSetting, 1013.25);
  state.savedAltimeterSetting = 1013.25f;
  call();
  EXPECT_EQ(state.crewPhase, crew::kCruise);
  token(token::kAltimeterSetting, 1013.5);
  call();
  EXPECT_EQ(state.crewPhase, crew::kDescent);
}

TEST_F(PhaseMachine, EndOfFlightOnlyFromLandingPhasesWithBothTokensExactlyZero) {
  struct Case {
    std::int32_t phase;
    double power;
    double speed;
    std::int32_t after;
  };
  // Power and speed are compared without truncation, so 0.5 or 0.1 keeps the flight open. Phases
  // 16 and 17 stay even with both at zero.
  const Case cases[] = {
      {19, 0, 0, 0}, {18, 0, 0, 0}, {19, 0.5, 0, 19}, {19, 0, 0.1, 19}, {19, 1, 0, 19}, {17, 0, 0, 17}, {16, 0, 0, 16},
  };
  for (const Case& c : cases) {
    // Starting at step 3 lets the check below see the step being reset.
    atPhase(c.phase, 3);
    token(token::kMainPower, c.power);
    token(token::kAirspeed, c.speed);
    token(token::kHeight, 0);
    call();
    EXPECT_EQ(state.crewPhase, c.after) << c.phase << " " << c.power << " " << c.speed;
    if (c.after == 0) {
      EXPECT_EQ(state.crewStep, 0);
    }
  }
}

TEST_F(PhaseMachine, BothStartSwitchesEachDrawTheirOwnDelay) {
  atPhase(crew::kApuStart);
  set(var::kAI25Sw, 1);
  set(var::kAI9Sw, 1);
  call();
  EXPECT_EQ(state.crewPhase, crew::kApuRunning);
  // The first draw would give 200 + 38 - 1 = 237. The second replaces it with 200 + 58 - 1 = 257,
  // so the order of the draws matters.
  EXPECT_EQ(state.crewCountdown, 200 + 5758 % 300 - 1);  // the second draw wins
}

// Opening the cover ends the preparation and calls an absent mechanic to stand by. If he is
// already busy his request is kept, so a signal and walk under way is not cut short.
TEST_F(PhaseMachine, PreparationCallsTheMechanicWhenTheCoverOpens) {
  atPhase(crew::kPreparation);
  set(var::kEngstartCover, 1);
  call();
  EXPECT_EQ(state.crewPhase, crew::kApuStart);
  EXPECT_EQ(groundCrewState().state, mechanic::kStanding);
  EXPECT_EQ(state.crewCountdown, 200 + 16838 % 300 - 1);

  // A mechanic already busy is not called again.
  atPhase(crew::kPreparation);
  groundCrewState().state = mechanic::kSignalThenWalk;
  call();
  EXPECT_EQ(groundCrewState().state, mechanic::kSignalThenWalk);
}

// Each engine must be above 10, and exactly 10 is not enough. The refused press is used up as
// well, so the button is pressed again after the speed changes.
TEST_F(PhaseMachine, BeforeTakeoffPromptCountsOnlyWithAllEnginesRunning) {
  atPhase(crew::kBeforeTakeoff);
  token(token::kEngine1Speed, 50);
  token(token::kEngine2Speed, 50);
  token(token::kEngine3Speed, 10);
  pressCrewButton();
  call();
  EXPECT_EQ(state.crewPhase, crew::kBeforeTakeoff);
  token(token::kEngine3Speed, 10.5);
  pressCrewButton();
  call();
  EXPECT_EQ(state.crewPhase, crew::kTakeoff);
}

TEST_F(PhaseMachine, BeforeTakeoffConditionsWithoutPrompt) {
  token(token::kEngine1Speed, 50);
  token(token::kEngine2Speed, 50);
  token(token::kEngine3Speed, 50);
  token(token::kPhaseFlag13, 1);
  token(token::kAirspeed, 1.5);
  set(var::kDUAHeat, 1);
  set(var::kFarySvetL, 2);
  // All the other conditions already hold, so the booster value alone decides: 1 and 3 pass, 2 and
  // 0 do not.
  for (const auto& [booster, advances] : {std::pair{1.0, true}, std::pair{3.0, true}, std::pair{2.0, false},
                                          std::pair{0.0, false}}) {
    atPhase(crew::kBeforeTakeoff);
    set(var::kBooster, booster);
    call();
    EXPECT_EQ(state.crewPhase, advances ? crew::kTakeoff : crew::kBeforeTakeoff) << booster;
  }
}

// The phase has two stages. At step 0 the crew waits for a pitch below -2, which moves it to step
// 2; only there do low height, the booster and a pitch back above -1 end the phase.
TEST_F(PhaseMachine, DescentWaitsForNoseDownThenTheApproach) {
  atPhase(crew::kDescent);
  token(token::kHeight, 3000);
  token(token::kAirspeed, 250);
  // The token carries the pitch times 256, so -512 stands for -2 and -768 for -3.
  token(token::kPitchScaled, -2.0 * 256);  // -2 is not below -2
  call();
  EXPECT_EQ(state.crewStep, 0);
  token(token::kPitchScaled, -3.0 * 256);
  call();
  EXPECT_EQ(state.crewStep, 2);
  set(var::kBooster, 3);
  token(token::kHeight, 1199.9);
  call();  // still nose down: -3 is not above -1
  EXPECT_EQ(state.crewPhase, crew::kDescent);
  token(token::kPitchScaled, -0.9 * 256);  // truncates to 0
  call();
  EXPECT_EQ(state.crewPhase, crew::kApproach);
}

TEST_F(PhaseMachine, SubStepOneOfTakeoffAlsoMeansAnnouncementPending) {
  // Row 1 moved the step to 1 before the card: the expiring countdown plays the card and sets the
  // step back to 0, so the power callout comes again.
  atPhase(crew::kTakeoff, 0, 2);
  token(token::kEngine2Speed, 95);
  // This call plays the power callout, moves the step to 1 and takes the countdown from 2 to 1.
  // The next call reaches 0 and finds a step that reads as pending.
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_tonorm")});
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("cr_k5")});
  EXPECT_EQ(state.crewStep, 0);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_tonorm")});
}

}  // namespace
}  // namespace kavel::test
