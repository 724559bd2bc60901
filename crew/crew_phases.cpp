// The crew's phase machine: the work of one call of the "Crew" gauge, in its fixed order, and every
// phase of the flight from cockpit preparation to parking.
#include "crew/approach_callouts.h"
#include "crew/crew_actions.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/ground_crew.h"
#include "crew/key_events.h"
#include "crew/recordings.h"
#include "crew/single_precision.h"
#include "crew/takeoff_callouts.h"
#include "crew/thresholds.h"
#include "crew/warning_callouts.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/parking_brake.h"
#include "module/random.h"
#include "module/sound.h"
#include "platform/platform.h"

namespace kavel {
namespace crew {
namespace {

CrewState state;
CrewTokens tokens;

// The box the engineer holds the flight with when the gear comes down on the way in.
constexpr char kGearDownJumpText[] = "oo";

// A press of the crew button makes the pending announcement come this many calls later (plus the
// decrement of the pressing call).
constexpr std::int32_t kPromptCountdown = 50;

// Random delays before a phase announces itself: base + (r mod spread).
struct Delay {
  std::int32_t base;
  std::int32_t spread;
};
constexpr Delay kDelay500To1499{500, 1000};
constexpr Delay kDelay200To499{200, 300};
constexpr Delay kDelay1000To1499{1000, 500};
constexpr Delay kDelay500To999{500, 500};
constexpr Delay kDelay0To499{0, 500};

// Heights (truncated) of joining a flight already airborne and of the gear-down jump.
constexpr std::int32_t kAirborneAbove = 50;
constexpr std::int32_t kDescentBelow = 1500;
constexpr std::int32_t kClimbAbove = 1200;

constexpr double kMoving = 0.0;  // airspeed above it

constexpr std::int32_t kApuReadyCount = 600;
constexpr double kEnginesRunningAbove = 44.0;
constexpr double kBrakesAppliedAbove = 16000.0;
constexpr double kBrakesHeldAbove = 10000.0;
constexpr double kTakeoffFlapsAbove = 15.0;
constexpr double kTakeoffFlapsBelow = 25.0;
constexpr std::int32_t kBankLimit = 30;  // truncated bank strictly inside
constexpr double kLinedUpBelow = 5.0;
constexpr double kEnginesIdlingAbove = 10.0;
constexpr double kHoldingBelow = 2.0;
constexpr float kStandardSettingAbove = 1012.0f;
constexpr float kStandardSettingBelow = 1014.0f;
constexpr double kTakeoffHeightAbove = 500.0;
constexpr std::int32_t kTakeoffStepsDone = 6;  // the step must be above it
constexpr double kPitchScale = 0.00390625;
constexpr std::int32_t kDescendingPitchBelow = -2;
constexpr std::int32_t kLevelPitchAbove = -1;
constexpr std::int32_t kApproachHeightBelow = 1200;
constexpr double kApproachFlapsAbove = 15.0;
constexpr double kLandedBelow = 10.0;

constexpr std::int32_t kArretirBelow = 2;  // "Arretir1", "Arretir2"
constexpr std::int32_t kRioSelected[] = {2, 5};
constexpr std::int32_t kBoosterOn[] = {1, 3};

// The crew's step in phase 15 once the descent is established.
constexpr std::int32_t kDescentEstablished = 2;

std::int32_t draw(Delay delay) { return delay.base + remainderTowardZero(drawRandom(), delay.spread); }

void advance(CrewPhase to, Delay delay) {
  state.crewPhase = to;
  state.crewStep = kAnnouncementPending;
  state.crewCountdown = draw(delay);
}

// Most phases watch their conditions only once their announcement has played.
bool gateOpen() { return state.crewStep == 0; }

bool isOneOf(std::int32_t value, const std::int32_t (&allowed)[2]) {
  return value == allowed[0] || value == allowed[1];
}

bool boosterOn() { return isOneOf(readVariableInt(var::kBooster), kBoosterOn); }

std::int32_t scaledPitch() { return truncateToInt32(refreshToken(tokens.pitch) * kPitchScale); }

bool allEnginesAbove(double speed) {
  for (const TokenVariable& engine : tokens.engineSpeed)
    if (!(engine.value > speed)) return false;
  return true;
}

// An idle crew, or one prompted below phase 14, joins a flight that is already airborne.
void joinFlightInProgress(bool prompt) {
  if (state.crewPhase != kIdle && !prompt) return;
  const std::int32_t height = truncateToInt32(refreshToken(tokens.height));
  const double speed = refreshToken(tokens.airspeed);
  if (height <= kAirborneAbove) return;
  if (height < kDescentBelow && state.crewPhase < kCruise && speed > kMoving) {
    state.crewPhase = kDescent;
    state.gearDownAnnounced = 0;
    state.crewStep = 0;
  }
  if (height > kClimbAbove && state.crewPhase < kCruise && speed > kMoving) {
    state.crewPhase = kClimb;
    state.gearDownAnnounced = 0;
    state.crewStep = 0;
  }
}

// The gear callouts; with the gear coming down low on the way in, the crew jumps to the descent,
// its approach conditions to be tested at once.
void gearCallouts() {
  const double gear = refreshToken(tokens.gearPosition);
  refreshToken(tokens.flapsAngle);
  refreshToken(tokens.flapsHandle);
  if (!(refreshToken(tokens.airspeed) > kMoving)) return;
  if (gear == kGearRetracted && state.gearDownAnnounced == 1) {
    state.gearDownAnnounced = 0;
    playCommand(recording::kGearUp);
  }
  if (gear > kGearDownAbove && state.gearDownAnnounced == 0) {
    state.gearDownAnnounced = 1;
    playCommand(recording::kGearDown);
    const std::int32_t height = truncateToInt32(refreshToken(tokens.height));
    if (height > kAirborneAbove && height < kDescentBelow && state.crewPhase < kDescent) {
      platform::messageBox(kGearDownJumpText);
      state.crewPhase = kDescent;
      state.crewStep = kDescentEstablished;
    }
  }
}

// --- The phase blocks. Each returns false when it ends the block sequence for this call. ---

// Phase 0: the crew button starts the crew while the aircraft has power. That press neither
// hurries nor forces anything.
bool idleBlock(bool& prompt) {
  if (!prompt) return false;
  if (refreshToken(tokens.mainPower) == kOn) {
    advance(kPreparation, kDelay500To1499);
    prompt = false;
  }
  return true;
}

// Phase 1: opening the engine-start cover calls the mechanic.
bool preparationBlock(bool prompt) {
  runCrewActions(actions::kPreparation);
  if (!gateOpen()) return false;
  const bool coverOpen = readVariableInt(var::kEngstartCover) == kSwitchOn;
  if (coverOpen && groundCrewState().state == mechanic::kAbsent) groundCrewState().state = mechanic::kStanding;
  if (coverOpen || prompt) advance(kApuStart, kDelay200To499);
  return true;
}

// Phase 2: either start switch; each that is on advances with a delay of its own.
bool apuStartBlock() {
  if (!gateOpen()) return false;
  if (readVariableInt(var::kAI25Sw) == kSwitchOn) advance(kApuRunning, kDelay200To499);
  if (readVariableInt(var::kAI9Sw) == kSwitchOn) advance(kApuRunning, kDelay200To499);
  return true;
}

// Phase 3.
bool apuRunningBlock() {
  if (!gateOpen()) return false;
  if (readVariableInt(var::kAI9Cnt) > kApuReadyCount) {
    playCommand(recording::kApuStarted);
    advance(kEngineStart, kDelay1000To1499);
  }
  return true;
}

// Phase 4: no gate; the callouts say whether the phase may end in this call.
bool engineStartBlock() {
  if (engineStartCallouts() && allEnginesAbove(kEnginesRunningAbove))
    advance(kAfterStart, kDelay500To999);
  return true;
}

// Phase 5.
bool afterStartBlock(bool prompt) {
  runCrewActions(actions::kAfterStart);
  if (!gateOpen()) return false;
  const bool ready = readVariableInt(var::kAI9Cnt) == 0 && readVariableInt(var::kPT500RLS) == kSwitchOn &&
                     readVariableInt(var::kPT500AP) == kSwitchOn && readVariableInt(var::kArretir1) < kArretirBelow;
  if (ready || prompt) advance(kTaxiOut, kDelay1000To1499);
  return true;
}

// Phase 6: the engineer releases the starter on every call it is still engaged.
bool taxiOutBlock() {
  if (!gateOpen()) return false;
  const double parkingBrake = refreshToken(tokens.parkingBrake);
  if (refreshToken(tokens.starterEngaged) > 0.0 && state.engineerEnabled == 1)
    sendKeyEvent(key::kStarterRelease);
  if (parkingBrake < kParkingBrakeSetFrom) advance(kBrakeCheck, kDelay0To499);
  return true;
}

// Phase 7: no announcement for phase 8, whose block follows at once.
bool brakeCheckBlock() {
  if (!gateOpen()) return false;
  if (refreshToken(tokens.brakes) > kBrakesAppliedAbove) {
    playCommand(recording::kBrakes);
    state.crewPhase = kTaxi;
  }
  return true;
}

// Phase 8.
bool taxiBlock(bool prompt) {
  runCrewActions(actions::kTaxi);
  if (!gateOpen()) return false;
  const double flaps = refreshToken(tokens.flapsAngle);
  const bool ready = isOneOf(readVariableInt(var::kPOSRIOSel), kRioSelected) &&
                     readVariableInt(var::kRIOInd) == kSwitchOn && flaps > kTakeoffFlapsAbove &&
                     flaps < kTakeoffFlapsBelow;
  if (ready || prompt) advance(kLineUp, kDelay500To999);
  return true;
}

// Phase 9.
bool lineUpBlock(bool prompt) {
  if (!gateOpen()) return false;
  const std::int32_t bank = truncateToInt32(refreshToken(tokens.bank));
  const bool ready = readVariableInt(var::kArretir2) < kArretirBelow && readVariableInt(var::kOknoLeft) == 0 &&
                     readVariableInt(var::kOknoRight) == 0 && bank > -kBankLimit && bank < kBankLimit &&
                     refreshToken(tokens.airspeed) < kLinedUpBelow;
  if (ready || prompt) advance(kBeforeTakeoff, kDelay500To999);
  return true;
}

// Phase 10: the prompt counts only once all three engines run.
bool beforeTakeoffBlock(bool prompt) {
  runCrewActions(actions::kBeforeTakeoff);
  if (!gateOpen()) return false;
  if (refreshToken(tokens.brakes) > kBrakesHeldAbove) runCrewActions(actions::kBrakesHeld);
  state.savedAltimeterSetting = toSinglePrecision(refreshToken(tokens.altimeterSetting));
  for (TokenVariable& engine : tokens.engineSpeed) refreshToken(engine);
  if (!allEnginesAbove(kEnginesIdlingAbove)) return true;
  const bool ready = refreshToken(tokens.flag13ForPhases) == kOn &&
                     readVariableInt(var::kDUAHeat) == kSwitchOn && boosterOn() &&
                     readVariableInt(var::kFarySvetL) == kLandingLightExtended &&
                     refreshToken(tokens.airspeed) < kHoldingBelow;
  if (ready || prompt) advance(kTakeoff, kDelay0To499);
  return true;
}

// Phase 11: no gate; the take-off is done once climbing through 500 with the standard setting.
bool takeoffBlock() {
  takeoffCallouts();
  const float setting = toSinglePrecision(tokens.altimeterSetting.value);
  if (state.crewStep > kTakeoffStepsDone && setting > kStandardSettingAbove && setting < kStandardSettingBelow &&
      tokens.height.value > kTakeoffHeightAbove) {
    state.crewStep = 0;
    state.crewPhase = kClimb;
    playCommand(recording::kTakeoffComplete);
  }
  return true;
}

// Phase 12: the setting is saved on every call; the crew button moves on, with token 13 at 1.
bool climbBlock(bool prompt) {
  if (!gateOpen()) return false;
  state.savedAltimeterSetting = toSinglePrecision(refreshToken(tokens.altimeterSetting));
  if (refreshToken(tokens.flag13ForPhases) == kOn && prompt) advance(kCruise, kDelay1000To1499);
  return true;
}

// Phase 14: ends when the pilot changes the altimeter setting.
bool cruiseBlock(bool prompt) {
  if (!gateOpen()) return false;
  const bool settingChanged =
      refreshToken(tokens.altimeterSetting) != static_cast<double>(state.savedAltimeterSetting);
  if (settingChanged || prompt) advance(kDescent, kDelay0To499);
  return true;
}

// Phase 15: first the descent (nose down), then the approach (low, booster on, nose up again).
bool descentBlock(bool prompt) {
  if (state.crewStep == 0 && (scaledPitch() < kDescendingPitchBelow || prompt)) state.crewStep = kDescentEstablished;
  if (state.crewStep != kDescentEstablished) return false;
  const bool booster = boosterOn();
  const std::int32_t height = truncateToInt32(refreshToken(tokens.height));
  const bool ready = height < kApproachHeightBelow && booster && scaledPitch() > kLevelPitchAbove;
  if (ready || prompt) advance(kApproach, kDelay0To499);
  return true;
}

// Phase 16: landing lights, gear and flaps.
bool approachBlock(bool prompt) {
  runCrewActions(actions::kApproach);
  if (!gateOpen()) return false;
  state.decisionCalloutStage = 0;
  const double gear = refreshToken(tokens.gearPosition);
  const double flaps = refreshToken(tokens.flapsAngle);
  const bool ready = readVariableInt(var::kFaryVyp) == kSwitchOn && gear > kGearDownAbove && flaps > kApproachFlapsAbove;
  if (ready || prompt) advance(kFinal, kDelay0To499);
  return true;
}

// Phase 18: no gate; the landing test follows whatever the go-around test did.
void landingBlock() {
  runCrewActions(actions::kFinalApproach);
  approachCallouts();
  if (tokens.airspeed.value < kLandedBelow) {
    state.crewPhase = kAfterLanding;
    runCrewActions(actions::kAfterLanding);
  }
}

bool runPhaseBlocks(bool& prompt) {
  if (state.crewPhase == kIdle && !idleBlock(prompt)) return false;
  if (state.crewPhase == kPreparation && !preparationBlock(prompt)) return false;
  if (state.crewPhase == kApuStart && !apuStartBlock()) return false;
  if (state.crewPhase == kApuRunning && !apuRunningBlock()) return false;
  if (state.crewPhase == kEngineStart && !engineStartBlock()) return false;
  if (state.crewPhase == kAfterStart && !afterStartBlock(prompt)) return false;
  if (state.crewPhase == kTaxiOut && !taxiOutBlock()) return false;
  if (state.crewPhase == kBrakeCheck && !brakeCheckBlock()) return false;
  if (state.crewPhase == kTaxi && !taxiBlock(prompt)) return false;
  if (state.crewPhase == kLineUp && !lineUpBlock(prompt)) return false;
  if (state.crewPhase == kBeforeTakeoff && !beforeTakeoffBlock(prompt)) return false;
  if (state.crewPhase == kTakeoff && !takeoffBlock()) return false;
  if (state.crewPhase == kClimb && !climbBlock(prompt)) return false;
  if (state.crewPhase == kCruise && !cruiseBlock(prompt)) return false;
  if (state.crewPhase == kDescent && !descentBlock(prompt)) return false;
  if (state.crewPhase == kApproach && !approachBlock(prompt)) return false;
  // Phase 17 has no block: its announcement ends it.
  if (state.crewPhase == kLanding) {
    landingBlock();  // a call that lands runs the after-landing set once, there
  } else if (state.crewPhase == kAfterLanding) {
    runCrewActions(actions::kAfterLanding);
  }
  return true;
}

// Only from the landing and after landing, with the power off and the aircraft stopped.
void endOfFlight() {
  if (state.crewPhase <= kFinal) return;
  const double power = refreshToken(tokens.mainPower);
  const double speed = refreshToken(tokens.airspeed);
  if (power == 0.0 && speed == 0.0) {
    state.crewPhase = kIdle;
    state.crewStep = 0;
  }
}

// What each phase's announcement plays and writes. A checklist card holds off the next announcement
// for its spacing in calls.
constexpr std::int32_t kUnchanged = -1;
constexpr std::int32_t kReadySpacing = 1000;
constexpr std::int32_t kReadyToTaxiSpacing = 500;
constexpr std::int32_t kCardSpacing = 2500;
struct Announcement {
  CrewPhase phase;
  const char* recording;
  std::int32_t cardSpacing;     // or kUnchanged
  std::int32_t mechanic;        // request to the ground crew, or kUnchanged
  std::int32_t nextPhase;       // or kUnchanged
};
constexpr Announcement kAnnouncements[] = {
    {kPreparation, recording::kReady, kReadySpacing, kUnchanged, kUnchanged},
    {kApuStart, recording::kCard1, kCardSpacing, kUnchanged, kUnchanged},
    {kApuRunning, recording::kMechanicReady, kUnchanged, mechanic::kSignal, kUnchanged},
    {kEngineStart, recording::kApuNormal, kUnchanged, kUnchanged, kUnchanged},
    {kAfterStart, recording::kMechanicAllClear, kUnchanged, mechanic::kSignalThenWalk, kUnchanged},
    {kTaxiOut, recording::kCard2, kCardSpacing, kUnchanged, kUnchanged},
    {kBrakeCheck, recording::kReadyToTaxi, kReadyToTaxiSpacing, kUnchanged, kUnchanged},
    {kLineUp, recording::kCard3, kCardSpacing, kUnchanged, kUnchanged},
    {kBeforeTakeoff, recording::kCard4, kCardSpacing, kUnchanged, kUnchanged},
    {kTakeoff, recording::kCard5, kCardSpacing, kUnchanged, kUnchanged},
    {kCruise, recording::kCard6, kCardSpacing, kUnchanged, kUnchanged},
    {kDescent, recording::kCard7, kCardSpacing, kUnchanged, kUnchanged},
    {kApproach, recording::kCard8, kCardSpacing, kUnchanged, kUnchanged},
    {kFinal, recording::kCard9, kCardSpacing, kUnchanged, kLanding},
};

void announce() {
  for (const Announcement& row : kAnnouncements) {
    if (row.phase != state.crewPhase) continue;
    playCommand(row.recording);
    if (row.cardSpacing != kUnchanged) state.cardSpacing = row.cardSpacing;
    if (row.nextPhase != kUnchanged) state.crewPhase = static_cast<CrewPhase>(row.nextPhase);
    state.crewStep = 0;
    if (row.mechanic != kUnchanged) groundCrewState().state = row.mechanic;
    return;
  }
}

// The crew button reloads the countdown in any phase; an announcement is due when the countdown
// runs out with the card spacing over and the announcement still pending.
void countdownAndAnnouncements(bool prompt) {
  if (prompt) state.crewCountdown = kPromptCountdown;
  if (state.cardSpacing > 0) --state.cardSpacing;
  if (state.crewCountdown < 0) return;
  --state.crewCountdown;
  if (state.crewCountdown == 0 && state.cardSpacing == 0 && state.crewStep == kAnnouncementPending) announce();
}

void crewTick() {
  state.engineerEnabled = readVariableInt(var::kVirtCrewBI);
  state.copilotEnabled = readVariableInt(var::kVirtCrew2P);
  if (groundCrewState().state > 0) updateGroundCrew();
  bool prompt = readVariableInt(var::kBiKkp) == 1;
  writeVariable(var::kBiKkp, 0.0);
  joinFlightInProgress(prompt);
  gearCallouts();
  flapCallouts();
  if (state.copilotEnabled == 1) runCrewActions(actions::kCopilotWatch);
  if (runPhaseBlocks(prompt)) endOfFlight();
  countdownAndAnnouncements(prompt);
  warningCallouts();
}

}  // namespace

CrewState& crewState() { return state; }
CrewTokens& crewTokens() { return tokens; }

}  // namespace crew

void crewGaugeTick() { crew::crewTick(); }

}  // namespace kavel
