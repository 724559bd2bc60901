// The crew's phase machine: the work of one call of the "Crew" gauge, in its fixed order, and every
// phase of the flight from cockpit preparation to parking.
#include "crew/approach_callouts.h"
#include "crew/crew_actions.h"
#include "crew/crew_key_events.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/ground_crew.h"
#include "module/ground_crew_state.h"
#include "crew/single_precision.h"
#include "crew/takeoff_callouts.h"
#include "crew/warning_callouts.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/random.h"
#include "module/sound.h"
#include "platform/platform.h"

namespace kavel {

CrewState crew;
CrewTokens crewTokens;

namespace {

constexpr char kApuStartedRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_ai9zap.wav";
constexpr char kBrakesRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_brakes.wav";
constexpr char kTakeoffCompleteRecording[] = "play gauges\\Kavel_cfg\\crew\\cr_ta.wav";
constexpr char kGearUpRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_gearup.wav";
constexpr char kGearDownRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_geardn.wav";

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

constexpr double kGearUp = 0.0;
constexpr double kGearDownAbove = 15000.0;
constexpr double kMoving = 0.0;  // airspeed above it

constexpr std::int32_t kApuReadyCount = 600;
constexpr double kEnginesRunningAbove = 44.0;
constexpr double kParkingBrakeReleasedBelow = 32000.0;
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

constexpr double kOn = 1.0;
constexpr std::int32_t kSwitchOn = 1;
constexpr std::int32_t kFaryLeftExtended = 2;
constexpr std::int32_t kRioSelected[] = {2, 5};
constexpr std::int32_t kBoosterOn[] = {1, 3};

// The crew's step in phase 15 once the descent is established.
constexpr std::int32_t kDescentEstablished = 2;

std::int32_t draw(Delay delay) { return delay.base + remainderTowardZero(drawRandom(), delay.spread); }

void advance(std::int32_t to, Delay delay) {
  crew.phase = to;
  crew.step = kAnnouncementPending;
  crew.countdown = draw(delay);
}

// Most phases watch their conditions only once their announcement has played.
bool gateOpen() { return crew.step == 0; }

bool isOneOf(std::int32_t value, const std::int32_t (&allowed)[2]) {
  return value == allowed[0] || value == allowed[1];
}

bool boosterOn() { return isOneOf(readVariableInt(var::kBooster), kBoosterOn); }

std::int32_t scaledPitch() { return truncateToInt32(refreshToken(crewTokens.pitch) * kPitchScale); }

bool allEnginesAbove(double speed) {
  for (const TokenVariable& engine : crewTokens.engineSpeed)
    if (!(engine.value > speed)) return false;
  return true;
}

// An idle crew, or one prompted below phase 14, joins a flight that is already airborne.
void joinFlightInProgress(bool prompt) {
  if (crew.phase != phase::kIdle && !prompt) return;
  const std::int32_t height = truncateToInt32(refreshToken(crewTokens.height));
  const double speed = refreshToken(crewTokens.airspeed);
  if (height <= kAirborneAbove) return;
  if (height < kDescentBelow && crew.phase < phase::kCruise && speed > kMoving) {
    crew.phase = phase::kDescent;
    crew.gearDownAnnounced = 0;
    crew.step = 0;
  }
  if (height > kClimbAbove && crew.phase < phase::kCruise && speed > kMoving) {
    crew.phase = phase::kClimb;
    crew.gearDownAnnounced = 0;
    crew.step = 0;
  }
}

// The gear callouts; with the gear coming down low on the way in, the crew jumps to the descent,
// its approach conditions to be tested at once.
void gearCallouts() {
  const double gear = refreshToken(crewTokens.gearPosition);
  refreshToken(crewTokens.flapsAngle);
  refreshToken(crewTokens.flapsHandle);
  if (!(refreshToken(crewTokens.airspeed) > kMoving)) return;
  if (gear == kGearUp && crew.gearDownAnnounced == 1) {
    crew.gearDownAnnounced = 0;
    playCommand(kGearUpRecording);
  }
  if (gear > kGearDownAbove && crew.gearDownAnnounced == 0) {
    crew.gearDownAnnounced = 1;
    playCommand(kGearDownRecording);
    const std::int32_t height = truncateToInt32(refreshToken(crewTokens.height));
    if (height > kAirborneAbove && height < kDescentBelow && crew.phase < phase::kDescent) {
      platform::messageBox(kGearDownJumpText);
      crew.phase = phase::kDescent;
      crew.step = kDescentEstablished;
    }
  }
}

// --- The phase blocks. Each returns false when it ends the block sequence for this call. ---

// Phase 0: the crew button starts the crew while the aircraft has power. That press neither
// hurries nor forces anything.
bool idleBlock(bool& prompt) {
  if (!prompt) return false;
  if (refreshToken(crewTokens.mainPower) == kOn) {
    advance(phase::kPreparation, kDelay500To1499);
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
  if (coverOpen || prompt) advance(phase::kApuStart, kDelay200To499);
  return true;
}

// Phase 2: either start switch; each that is on advances with a delay of its own.
bool apuStartBlock() {
  if (!gateOpen()) return false;
  if (readVariableInt(var::kAI25Sw) == kSwitchOn) advance(phase::kApuRunning, kDelay200To499);
  if (readVariableInt(var::kAI9Sw) == kSwitchOn) advance(phase::kApuRunning, kDelay200To499);
  return true;
}

// Phase 3.
bool apuRunningBlock() {
  if (!gateOpen()) return false;
  if (readVariableInt(var::kAI9Cnt) > kApuReadyCount) {
    playCommand(kApuStartedRecording);
    advance(phase::kEngineStart, kDelay1000To1499);
  }
  return true;
}

// Phase 4: no gate; the callouts say whether the phase may end in this call.
bool engineStartBlock() {
  if (engineStartCallouts() && allEnginesAbove(kEnginesRunningAbove))
    advance(phase::kAfterStart, kDelay500To999);
  return true;
}

// Phase 5.
bool afterStartBlock(bool prompt) {
  runCrewActions(actions::kAfterStart);
  if (!gateOpen()) return false;
  const bool ready = readVariableInt(var::kAI9Cnt) == 0 && readVariableInt(var::kPT500RLS) == kSwitchOn &&
                     readVariableInt(var::kPT500AP) == kSwitchOn && readVariableInt(var::kArretir1) < 2;
  if (ready || prompt) advance(phase::kTaxiOut, kDelay1000To1499);
  return true;
}

// Phase 6: the engineer releases the starter on every call it is still engaged.
bool taxiOutBlock() {
  if (!gateOpen()) return false;
  const double parkingBrake = refreshToken(crewTokens.parkingBrake);
  if (refreshToken(crewTokens.starterEngaged) > 0.0 && crew.engineerEnabled == 1)
    sendKeyEvent(crewkey::kStarterRelease);
  if (parkingBrake < kParkingBrakeReleasedBelow) advance(phase::kBrakeCheck, kDelay0To499);
  return true;
}

// Phase 7: no announcement for phase 8, whose block follows at once.
bool brakeCheckBlock() {
  if (!gateOpen()) return false;
  if (refreshToken(crewTokens.brakes) > kBrakesAppliedAbove) {
    playCommand(kBrakesRecording);
    crew.phase = phase::kTaxi;
  }
  return true;
}

// Phase 8.
bool taxiBlock(bool prompt) {
  runCrewActions(actions::kTaxi);
  if (!gateOpen()) return false;
  const double flaps = refreshToken(crewTokens.flapsAngle);
  const bool ready = isOneOf(readVariableInt(var::kPOSRIOSel), kRioSelected) &&
                     readVariableInt(var::kRIOInd) == kSwitchOn && flaps > kTakeoffFlapsAbove &&
                     flaps < kTakeoffFlapsBelow;
  if (ready || prompt) advance(phase::kLineUp, kDelay500To999);
  return true;
}

// Phase 9.
bool lineUpBlock(bool prompt) {
  if (!gateOpen()) return false;
  const std::int32_t bank = truncateToInt32(refreshToken(crewTokens.bank));
  const bool ready = readVariableInt(var::kArretir2) < 2 && readVariableInt(var::kOknoLeft) == 0 &&
                     readVariableInt(var::kOknoRight) == 0 && bank > -kBankLimit && bank < kBankLimit &&
                     refreshToken(crewTokens.airspeed) < kLinedUpBelow;
  if (ready || prompt) advance(phase::kBeforeTakeoff, kDelay500To999);
  return true;
}

// Phase 10: the prompt counts only once all three engines run.
bool beforeTakeoffBlock(bool prompt) {
  runCrewActions(actions::kBeforeTakeoff);
  if (!gateOpen()) return false;
  if (refreshToken(crewTokens.brakes) > kBrakesHeldAbove) runCrewActions(actions::kBrakesHeld);
  crew.savedAltimeterSetting = toSinglePrecision(refreshToken(crewTokens.altimeterSetting));
  for (TokenVariable& engine : crewTokens.engineSpeed) refreshToken(engine);
  if (!allEnginesAbove(kEnginesIdlingAbove)) return true;
  const bool ready = refreshToken(crewTokens.flag13ForPhases) == kOn &&
                     readVariableInt(var::kDUAHeat) == kSwitchOn && boosterOn() &&
                     readVariableInt(var::kFarySvetL) == kFaryLeftExtended &&
                     refreshToken(crewTokens.airspeed) < kHoldingBelow;
  if (ready || prompt) advance(phase::kTakeoff, kDelay0To499);
  return true;
}

// Phase 11: no gate; the take-off is done once climbing through 500 with the standard setting.
bool takeoffBlock() {
  takeoffCallouts();
  const float setting = toSinglePrecision(crewTokens.altimeterSetting.value);
  if (crew.step > kTakeoffStepsDone && setting > kStandardSettingAbove && setting < kStandardSettingBelow &&
      crewTokens.height.value > kTakeoffHeightAbove) {
    crew.step = 0;
    crew.phase = phase::kClimb;
    playCommand(kTakeoffCompleteRecording);
  }
  return true;
}

// Phase 12: the setting is saved on every call; the crew button moves on, with token 13 at 1.
bool climbBlock(bool prompt) {
  if (!gateOpen()) return false;
  crew.savedAltimeterSetting = toSinglePrecision(refreshToken(crewTokens.altimeterSetting));
  if (refreshToken(crewTokens.flag13ForPhases) == kOn && prompt) advance(phase::kCruise, kDelay1000To1499);
  return true;
}

// Phase 14: ends when the pilot changes the altimeter setting.
bool cruiseBlock(bool prompt) {
  if (!gateOpen()) return false;
  const bool settingChanged =
      refreshToken(crewTokens.altimeterSetting) != static_cast<double>(crew.savedAltimeterSetting);
  if (settingChanged || prompt) advance(phase::kDescent, kDelay0To499);
  return true;
}

// Phase 15: first the descent (nose down), then the approach (low, booster on, nose up again).
bool descentBlock(bool prompt) {
  if (crew.step == 0 && (scaledPitch() < kDescendingPitchBelow || prompt)) crew.step = kDescentEstablished;
  if (crew.step != kDescentEstablished) return false;
  const bool booster = boosterOn();
  const std::int32_t height = truncateToInt32(refreshToken(crewTokens.height));
  const bool ready = height < kApproachHeightBelow && booster && scaledPitch() > kLevelPitchAbove;
  if (ready || prompt) advance(phase::kApproach, kDelay0To499);
  return true;
}

// Phase 16: landing lights, gear and flaps.
bool approachBlock(bool prompt) {
  runCrewActions(actions::kApproach);
  if (!gateOpen()) return false;
  crew.decisionCalloutStage = 0;
  const double gear = refreshToken(crewTokens.gearPosition);
  const double flaps = refreshToken(crewTokens.flapsAngle);
  const bool ready = readVariableInt(var::kFaryVyp) == kSwitchOn && gear > kGearDownAbove && flaps > kApproachFlapsAbove;
  if (ready || prompt) advance(phase::kFinal, kDelay0To499);
  return true;
}

// Phase 18: no gate; the landing test follows whatever the go-around test did.
void landingBlock() {
  runCrewActions(actions::kFinalApproach);
  approachCallouts();
  if (crewTokens.airspeed.value < kLandedBelow) {
    crew.phase = phase::kAfterLanding;
    runCrewActions(actions::kAfterLanding);
  }
}

bool runPhaseBlocks(bool& prompt) {
  if (crew.phase == phase::kIdle && !idleBlock(prompt)) return false;
  if (crew.phase == phase::kPreparation && !preparationBlock(prompt)) return false;
  if (crew.phase == phase::kApuStart && !apuStartBlock()) return false;
  if (crew.phase == phase::kApuRunning && !apuRunningBlock()) return false;
  if (crew.phase == phase::kEngineStart && !engineStartBlock()) return false;
  if (crew.phase == phase::kAfterStart && !afterStartBlock(prompt)) return false;
  if (crew.phase == phase::kTaxiOut && !taxiOutBlock()) return false;
  if (crew.phase == phase::kBrakeCheck && !brakeCheckBlock()) return false;
  if (crew.phase == phase::kTaxi && !taxiBlock(prompt)) return false;
  if (crew.phase == phase::kLineUp && !lineUpBlock(prompt)) return false;
  if (crew.phase == phase::kBeforeTakeoff && !beforeTakeoffBlock(prompt)) return false;
  if (crew.phase == phase::kTakeoff && !takeoffBlock()) return false;
  if (crew.phase == phase::kClimb && !climbBlock(prompt)) return false;
  if (crew.phase == phase::kCruise && !cruiseBlock(prompt)) return false;
  if (crew.phase == phase::kDescent && !descentBlock(prompt)) return false;
  if (crew.phase == phase::kApproach && !approachBlock(prompt)) return false;
  // Phase 17 has no block: its announcement ends it.
  if (crew.phase == phase::kLanding) {
    landingBlock();  // a call that lands runs the after-landing set once, there
  } else if (crew.phase == phase::kAfterLanding) {
    runCrewActions(actions::kAfterLanding);
  }
  return true;
}

// Only from the landing and after landing, with the power off and the aircraft stopped.
void endOfFlight() {
  if (crew.phase <= phase::kFinal) return;
  const double power = refreshToken(crewTokens.mainPower);
  const double speed = refreshToken(crewTokens.airspeed);
  if (power == 0.0 && speed == 0.0) {
    crew.phase = phase::kIdle;
    crew.step = 0;
  }
}

// What each phase's announcement plays and writes.
constexpr std::int32_t kUnchanged = -1;
struct Announcement {
  std::int32_t phase;
  const char* recording;
  std::int32_t cardSpacing;     // or kUnchanged
  std::int32_t mechanic;        // request to the ground crew, or kUnchanged
  std::int32_t nextPhase;       // or kUnchanged
};
constexpr Announcement kAnnouncements[] = {
    {phase::kPreparation, "play gauges\\Kavel_cfg\\crew\\cr_ready.wav", 1000, kUnchanged, kUnchanged},
    {phase::kApuStart, "play gauges\\Kavel_cfg\\crew\\cr_k1.wav", 2500, kUnchanged, kUnchanged},
    {phase::kApuRunning, "play gauges\\Kavel_cfg\\crew\\gnd_ready.wav", kUnchanged, mechanic::kSignal, kUnchanged},
    {phase::kEngineStart, "play gauges\\Kavel_cfg\\crew\\bi_ai9norm.wav", kUnchanged, kUnchanged, kUnchanged},
    {phase::kAfterStart, "play gauges\\Kavel_cfg\\crew\\gnd_allok.wav", kUnchanged, mechanic::kSignalThenWalk,
     kUnchanged},
    {phase::kTaxiOut, "play gauges\\Kavel_cfg\\crew\\cr_k2.wav", 2500, kUnchanged, kUnchanged},
    {phase::kBrakeCheck, "play gauges\\Kavel_cfg\\crew\\cr_readytaxi.wav", 500, kUnchanged, kUnchanged},
    {phase::kLineUp, "play gauges\\Kavel_cfg\\crew\\cr_k3.wav", 2500, kUnchanged, kUnchanged},
    {phase::kBeforeTakeoff, "play gauges\\Kavel_cfg\\crew\\cr_k4.wav", 2500, kUnchanged, kUnchanged},
    {phase::kTakeoff, "play gauges\\Kavel_cfg\\crew\\cr_k5.wav", 2500, kUnchanged, kUnchanged},
    {phase::kCruise, "play gauges\\Kavel_cfg\\crew\\cr_k6.wav", 2500, kUnchanged, kUnchanged},
    {phase::kDescent, "play gauges\\Kavel_cfg\\crew\\cr_k7.wav", 2500, kUnchanged, kUnchanged},
    {phase::kApproach, "play gauges\\Kavel_cfg\\crew\\cr_k8.wav", 2500, kUnchanged, kUnchanged},
    {phase::kFinal, "play gauges\\Kavel_cfg\\crew\\cr_k9.wav", 2500, kUnchanged, phase::kLanding},
};

void announce() {
  for (const Announcement& row : kAnnouncements) {
    if (row.phase != crew.phase) continue;
    playCommand(row.recording);
    if (row.cardSpacing != kUnchanged) crew.cardSpacing = row.cardSpacing;
    if (row.nextPhase != kUnchanged) crew.phase = row.nextPhase;
    crew.step = 0;
    if (row.mechanic != kUnchanged) groundCrewState().state = row.mechanic;
    return;
  }
}

// The crew button reloads the countdown in any phase; an announcement is due when the countdown
// runs out with the card spacing over and the announcement still pending.
void countdownAndAnnouncements(bool prompt) {
  if (prompt) crew.countdown = kPromptCountdown;
  if (crew.cardSpacing > 0) --crew.cardSpacing;
  if (crew.countdown < 0) return;
  --crew.countdown;
  if (crew.countdown == 0 && crew.cardSpacing == 0 && crew.step == kAnnouncementPending) announce();
}

}  // namespace

void crewGaugeTick() {
  crew.engineerEnabled = readVariableInt(var::kVirtCrewBI);
  crew.copilotEnabled = readVariableInt(var::kVirtCrew2P);
  if (groundCrewState().state > 0) updateGroundCrew();
  bool prompt = readVariableInt(var::kBiKkp) == 1;
  writeVariable(var::kBiKkp, 0.0);
  joinFlightInProgress(prompt);
  gearCallouts();
  flapCallouts();
  if (crew.copilotEnabled == 1) runCrewActions(actions::kCopilotWatch);
  if (runPhaseBlocks(prompt)) endOfFlight();
  countdownAndAnnouncements(prompt);
  warningCallouts();
}

}  // namespace kavel
