// The crew's own hands: the switches the flight engineer and the co-pilot set and the key events
// they send, set by set. Inside a phase most steps are timed by the countdown (c below): a step
// keyed to one value happens once as the countdown passes it; a step keyed to a condition, or to c
// below a value, repeats on every call while it holds. Each man works only while his switch is not 0.
#include "crew/crew_actions.h"

#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/key_events.h"
#include "crew/thresholds.h"
#include "module/catalogue.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/parking_brake.h"

namespace kavel::crew {
namespace {

void followUp() { sendKeyEvent(key::kFollowUp); }

void setAndFollow(const char* name, double value) {
  writeVariable(name, value);
  followUp();
}

void keyAndFollow(std::uint32_t eventId) {
  sendKeyEvent(eventId);
  followUp();
}

bool is(const char* name, std::int32_t value) { return readVariableInt(name) == value; }

constexpr double kSwitchClickSound = 4.0;  // a request to the switch-click player

// Simulator values as the crew reads them: a sign or a system on, or off.
constexpr double kTokenOn = 1.0;
constexpr double kTokenOff = 0.0;

// The after-landing schedule starts over from here each time the countdown runs out.
constexpr std::int32_t kAfterLandingCountdown = 1000;
constexpr double kParkingBrakeSetAbove = 10000.0;

// "SRD_rez_sw": the co-pilot sets it low after start, and his watch keeps it by the height.
constexpr std::int32_t kSRDRezHighPosition = 1;
constexpr std::int32_t kSRDRezLowPosition = 2;

// --- Set 1: cockpit preparation ---

constexpr std::int32_t kAutopilotMasterBelow = 45;  // c
constexpr double k2077GermSetting = 7600.0;

void engineerPreparation(std::int32_t c) {
  if (refreshToken(crewTokens().seatBeltSign) == kTokenOn) sendKeyEvent(key::kSeatBeltSignToggle);
  if (refreshToken(crewTokens().parkingBrake) < kParkingBrakeSetFrom) sendKeyEvent(key::kParkingBrake);
  if (refreshToken(crewTokens().autopilot) == kTokenOff && c < kAutopilotMasterBelow)
    keyAndFollow(key::kAutopilotMaster);
}

void copilotPreparation() {
  writeVariable(var::k2077Main, kOn);
  writeVariable(var::k2077Germ, k2077GermSetting);
  if (is(var::kOknoRight, 0)) {
    writeVariable(var::kOknoRight, kOn);
    writeVariable(var::kSound, kSwitchClickSound);
  }
}

// --- Set 2: after engine start ---

constexpr std::int32_t kSpoilersArmBelow = 200;  // c
// The co-pilot's settings after start.
constexpr double kSRDVozdAfterStart = 2.0;
constexpr double kSRDTsalonAfterStart = 2.0;
constexpr double kPOSRIOAfterStart = 2.0;
constexpr double kSRDCondAfterStart = 4.0;

void engineerAfterStart(std::int32_t c) {
  const double spoilers = refreshToken(crewTokens().spoilers);
  const std::int32_t s = truncateToInt32(refreshToken(crewTokens().verticalSpeedSign));
  if (c == 415) {
    writeVariable(var::kSP50, kOn);
    sendKeyEvent(key::kNavigationPower);
  }
  if (c == 400) setAndFollow(var::kManSw, kOn);
  if (c == 300) setAndFollow(var::kACT5On, kOn);
  if (spoilers == kTokenOff && c < kSpoilersArmBelow) keyAndFollow(key::kSpoilersArm);
  if (c == 100 && s < 0) setAndFollow(var::kSteklo, kOn);
  if (c == 25) setAndFollow(var::kFaryVyp, kOn);
  if (c == 80) setAndFollow(var::kBooster, kOn);
}

void copilotAfterStart(std::int32_t c) {
  const double combustion1 = refreshToken(crewTokens().engineCombustion[0]);
  const double combustion2 = refreshToken(crewTokens().engineCombustion[1]);
  const double combustion3 = refreshToken(crewTokens().engineCombustion[2]);
  const std::int32_t s = truncateToInt32(refreshToken(crewTokens().verticalSpeedSign));
  if (combustion1 == kTokenOff && c == 420) keyAndFollow(key::kEngineSwitch[0]);
  if (combustion2 == kTokenOff && c == 440) keyAndFollow(key::kEngineSwitch[1]);
  if (combustion3 == kTokenOff && c == 470) keyAndFollow(key::kEngineSwitch[2]);
  if (c == 320) setAndFollow(var::kPT500RLS, kOn);
  if (c == 330) setAndFollow(var::kPT500AP, kOn);
  if (c == 380) setAndFollow(var::kSeatBeltsCrew, kOn);
  if (c == 350) sendKeyEvent(key::kCopilotAfterStartSetting, key::kCopilotAfterStartSettingValue);
  if (c == 290) setAndFollow(var::kSRDVozdSw, kSRDVozdAfterStart);
  if (c == 270) setAndFollow(var::kSRDRezSw, static_cast<double>(kSRDRezLowPosition));
  if (c == 240) setAndFollow(var::kSRDTsalonSw, kSRDTsalonAfterStart);
  if (c == 180) setAndFollow(var::kRIOInd, kOn);
  if (c == 170) setAndFollow(var::kPOSAuto, kOn);
  if (c == 150 && s < 0) setAndFollow(var::kPOSSel, kOn);
  if (c == 140) setAndFollow(var::kPOSRIOSel, kPOSRIOAfterStart);
  if (c == 125 && s < 0) setAndFollow(var::kPOSEng1, kOn);
  if (c == 120 && s < 0) setAndFollow(var::kPOSEng2, kOn);
  if (c == 117 && s < 0) setAndFollow(var::kPOSEng3, kOn);
  if (c == 50 && is(var::kAI9Cnt, 0)) setAndFollow(var::kSRDCondSw, kSRDCondAfterStart);
  // The compass is read once for its rows.
  const std::int32_t compass = readVariableInt(var::kGMKp);
  if (c == 390 && compass > 0) {
    writeVariable(var::kGMKMk, kOn);
    sendKeyEvent(key::kNavigationPower);
  }
  if (compass == 0) writeVariable(var::kGMKMk, kOff);
  if (c == 10) writeVariable(var::kGMKp, kOff);
  if (c == 9) writeVariable(var::kGMKp2, kOff);
}

// --- Set 3: taxi ---

constexpr double kTaxiingAbove = 5.0;        // token 551
constexpr double kTaxiFlapsUpBelow = 5.0;    // token 907
constexpr std::int32_t kWindowShutBelow = 50;  // c

void engineerTaxi() {
  // The flap angle is the one refreshed for the gear and flap callouts earlier in the call.
  if (refreshToken(crewTokens().airspeed) > kTaxiingAbove && crewTokens().flapsAngle.value < kTaxiFlapsUpBelow)
    sendKeyEvent(key::kFlapsTakeoff);
}

void copilotTaxi(std::int32_t c) {
  if (refreshToken(crewTokens().flag13ForActions) == kTokenOff && c == 320) keyAndFollow(key::kTaxiOnGround);
  if (c < kWindowShutBelow && is(var::kOknoRight, kSwitchOn)) {
    writeVariable(var::kOknoRight, kOff);
    writeVariable(var::kSound, kSwitchClickSound);
  }
}

// --- Set 4: before take-off ---

constexpr double kSRDCondTakeoff = 5.0;  // also on the final approach

void copilotBeforeTakeoff(std::int32_t c) {
  if (c == 49) setAndFollow(var::kSRDCondSw, kSRDCondTakeoff);
}

// --- Set 5: before take-off, brakes held (every call) ---

void engineerBrakesHeld() { keyAndFollow(key::kBeforeTakeoffEngineer); }

void copilotBrakesHeld() {
  setAndFollow(var::kDUAHeat, kOn);
  writeVariable(var::kPOSEng1, kOff);
  writeVariable(var::kPOSEng2, kOff);
  writeVariable(var::kPOSEng3, kOff);
}

// --- Set 6: climb-out, at V2 and at a go-around ---

void engineerClimbOut() {
  keyAndFollow(key::kClimbOutEngineer);
  writeVariable(var::kFaryVyp, kOff);
  sendKeyEvent(key::kGearUp);
}

// --- Set 7: the co-pilot's watch, every call (no key events) ---

// "SRD_rez_sw" follows the height (token 614): 1 above this, 2 below.
constexpr double kSRDRezHeight = 2100.0;

// "Steklo_ice" sets the window heat: its selector, and its switch inside either band.
constexpr std::int32_t kIceHeavyAbove = 4000;  // selector on above, off from 3500 to it
constexpr std::int32_t kIceEasingAbove = 3500;
constexpr std::int32_t kIceBandsAbove[] = {2000, 1400};
constexpr std::int32_t kIceBandsBelow[] = {2200, 1600};

// "Obl_C", "Obl_L" and "Obl_R" are kept from reading below this; "Obl_C" sets the anti-icing
// selector "POS_sel".
constexpr std::int32_t kAntiIcingFloor = -1500;
constexpr std::int32_t kAntiIcingHighBelow = -1000;  // selector 2 below, 1 from just above it to -700
constexpr std::int32_t kAntiIcingLowBelow = -700;
constexpr std::int32_t kAntiIcingOffAbove = 150;     // selector 0
constexpr double kAntiIcingHigh = 2.0;
constexpr double kAntiIcingLow = 1.0;
constexpr double kAntiIcingOff = 0.0;

void copilotWatch() {
  const double height = refreshToken(crewTokens().height);
  // Each variable is read once for its rows, so later rows see the value from before a write.
  const std::int32_t reserve = readVariableInt(var::kSRDRezSw);
  if (height > kSRDRezHeight && reserve == kSRDRezLowPosition)
    writeVariable(var::kSRDRezSw, static_cast<double>(kSRDRezHighPosition));
  if (height < kSRDRezHeight && reserve == kSRDRezHighPosition)
    writeVariable(var::kSRDRezSw, static_cast<double>(kSRDRezLowPosition));

  const std::int32_t ice = readVariableInt(var::kStekloIce);
  if (ice > kIceHeavyAbove) writeVariable(var::kStekloSel, kOn);
  if (ice > kIceEasingAbove && ice < kIceHeavyAbove) writeVariable(var::kStekloSel, kOff);
  if (ice > kIceBandsAbove[0] && ice < kIceBandsBelow[0]) writeVariable(var::kSteklo, kOn);
  if (ice > kIceBandsAbove[1] && ice < kIceBandsBelow[1]) writeVariable(var::kSteklo, kOn);

  const std::int32_t centre = readVariableInt(var::kOblC);
  if (centre < kAntiIcingFloor) writeVariable(var::kOblC, static_cast<double>(kAntiIcingFloor));
  if (centre < kAntiIcingHighBelow) writeVariable(var::kPOSSel, kAntiIcingHigh);
  if (centre > kAntiIcingHighBelow && centre < kAntiIcingLowBelow) writeVariable(var::kPOSSel, kAntiIcingLow);
  if (centre > kAntiIcingOffAbove) writeVariable(var::kPOSSel, kAntiIcingOff);

  if (readVariableInt(var::kOblL) < kAntiIcingFloor) writeVariable(var::kOblL, static_cast<double>(kAntiIcingFloor));
  if (readVariableInt(var::kOblR) < kAntiIcingFloor) writeVariable(var::kOblR, static_cast<double>(kAntiIcingFloor));
}

// --- Set 8: approach (every row repeats while it holds) ---

// Token 551 below which each step is taken, and the flap angles (token 907) they look for.
constexpr double kGearSpeedBelow = 275.0;  // gear down, then the first flaps
constexpr double kFirstFlapsBelow = 15.0;
constexpr double kLandingFlapsSpeedBelow = 230.0;
constexpr double kLandingFlapsBelow = 30.0;  // and the landing lights above it
constexpr double kLandingLightsSpeedBelow = 200.0;

void engineerApproach() {
  const double gear = refreshToken(crewTokens().gearPosition);
  const double flaps = refreshToken(crewTokens().flapsAngle);
  const double speed = refreshToken(crewTokens().airspeed);
  if (speed < kGearSpeedBelow && gear == kGearRetracted) sendKeyEvent(key::kGearDown);
  if (speed < kGearSpeedBelow && gear > kGearDownAbove && flaps < kFirstFlapsBelow) sendKeyEvent(key::kFlapsTakeoff);
  if (speed < kLandingFlapsSpeedBelow && flaps < kLandingFlapsBelow) sendKeyEvent(key::kFlapsDown);
  if (speed < kLandingLightsSpeedBelow && flaps > kLandingFlapsBelow) setAndFollow(var::kFaryVyp, kOn);
}

// --- Set 9: final approach ---

// "Fary_svet" is a request to the landing lights, 1 to 3 for the left one and 4 to 6 for the right
// one, a value for each moment: the final approach, the roll-out, the parking. "Fary_svet_L" and
// "Fary_svet_R" read back where each light stands.
constexpr double kLeftLightFinal = 3.0;
constexpr double kRightLightFinal = 6.0;
constexpr double kLeftLightRollout = 2.0;
constexpr double kRightLightRollout = 5.0;
constexpr double kLeftLightParked = 1.0;
constexpr double kRightLightParked = 4.0;
constexpr std::int32_t kLightRolloutDone = 1;  // the roll-out requests stop once a light reads it

constexpr double kLeftLightHeightBelow = 350.0;   // token 614
constexpr double kRightLightHeightBelow = 360.0;
constexpr double kAirConditioningHeightBelow = 300.0;
constexpr std::int32_t kSRDCondLandingBelow = 2;

void engineerFinalApproach() {
  const double height = refreshToken(crewTokens().height);
  if (height < kLeftLightHeightBelow && readVariableInt(var::kFarySvetL) < kLandingLightExtended)
    setAndFollow(var::kFarySvet, kLeftLightFinal);
  if (height < kRightLightHeightBelow && readVariableInt(var::kFarySvetR) < kLandingLightExtended)
    setAndFollow(var::kFarySvet, kRightLightFinal);
}

void copilotFinalApproach() {
  if (refreshToken(crewTokens().height) < kAirConditioningHeightBelow &&
      readVariableInt(var::kSRDCondSw) < kSRDCondLandingBelow)
    setAndFollow(var::kSRDCondSw, kSRDCondTakeoff);
}

// --- Set 10: after landing. While the parking brake is set, the schedule runs from 1000 down. ---

// Loads the after-landing schedule when the countdown has just run out; returns the c to use.
std::int32_t startAfterLandingSchedule(std::int32_t c) {
  if (c != 0) return c;
  crewState().crewCountdown = kAfterLandingCountdown;
  return kAfterLandingCountdown;
}

// Token 551 below which the engineer sees to the lights and flaps after landing.
constexpr double kLeftLightSpeedBelow = 9.0;
constexpr double kRightLightSpeedBelow = 8.0;  // and the flaps
constexpr double kFlapsOutAbove = 5.0;         // token 907

void engineerAfterLanding(std::int32_t c) {
  const double parkingBrake = refreshToken(crewTokens().parkingBrake);
  const double speed = refreshToken(crewTokens().airspeed);
  const double flaps = refreshToken(crewTokens().flapsAngle);
  if (speed < kLeftLightSpeedBelow && !is(var::kFarySvetL, kLightRolloutDone))
    setAndFollow(var::kFarySvet, kLeftLightRollout);
  if (speed < kRightLightSpeedBelow && !is(var::kFarySvetR, kLightRolloutDone))
    setAndFollow(var::kFarySvet, kRightLightRollout);
  if (speed < kRightLightSpeedBelow && flaps > kFlapsOutAbove) sendKeyEvent(key::kFlapsUp);

  if (!(parkingBrake > kParkingBrakeSetAbove)) return;
  c = startAfterLandingSchedule(c);
  if (c == 880) keyAndFollow(key::kSpoilersArm);
  if (c == 850) setAndFollow(var::kFarySvet, kLeftLightParked);
  if (c == 840) setAndFollow(var::kFarySvet, kRightLightParked);
  if (c == 815) setAndFollow(var::kFaryVyp, kOff);
  if (c == 790) keyAndFollow(key::kAfterLandingEngine[0]);
  if (c == 780) keyAndFollow(key::kAfterLandingEngine[1]);
  if (c == 770) keyAndFollow(key::kAfterLandingEngine[2]);
  if (c == 740) setAndFollow(var::kSteklo, kOff);
  if (c == 700) setAndFollow(var::kManSw, kOff);
  if (c == 680) setAndFollow(var::kBooster, kOff);
  if (c == 650) setAndFollow(var::kACT5On, kOff);
  if (c == 630) {
    writeVariable(var::kSP50, kOff);
    sendKeyEvent(key::kNavigationPower);
  }
}

void copilotAfterLanding(std::int32_t c) {
  const double parkingBrake = refreshToken(crewTokens().parkingBrake);
  refreshToken(crewTokens().airspeed);
  if (is(var::kDUAHeat, kSwitchOn)) {
    writeVariable(var::kDUAHeat, kOff);
    keyAndFollow(key::kDuaHeatOff);
  }

  if (!(parkingBrake > kParkingBrakeSetAbove)) return;
  // Alone in the cockpit, the co-pilot starts the schedule himself.
  if (crewState().engineerEnabled == 0) c = startAfterLandingSchedule(c);
  if (c == 500) setAndFollow(var::kRIOInd, kOff);
  if (c == 480) setAndFollow(var::kPOSSel, kOff);
  if (c == 450) setAndFollow(var::kPOSRIOSel, kOff);
  if (c == 410) setAndFollow(var::kPOSAuto, kOff);
  if (c == 310) setAndFollow(var::kSeatBeltsCrew, kOff);
  if (c == 290) setAndFollow(var::kPT500RLS, kOff);
  if (c == 280) setAndFollow(var::kPT500AP, kOff);
  if (c == 250) keyAndFollow(key::kEngineSwitch[0]);
  if (c == 220) keyAndFollow(key::kEngineSwitch[1]);
  if (c == 200) keyAndFollow(key::kEngineSwitch[2]);
  if (c == 190) setAndFollow(var::kSRDVozdSw, kOff);
  if (c == 170) setAndFollow(var::kSRDRezSw, kOff);
  if (c == 140) setAndFollow(var::kSRDTsalonSw, kOff);
}

}  // namespace

void runCrewActions(std::int32_t set) {
  CrewState& state = crewState();
  const bool engineer = state.engineerEnabled != 0;
  const bool copilot = state.copilotEnabled != 0;
  switch (set) {
    case actions::kPreparation:
      if (engineer) engineerPreparation(state.crewCountdown);
      if (copilot) copilotPreparation();
      break;
    case actions::kAfterStart:
      if (engineer) engineerAfterStart(state.crewCountdown);
      if (copilot) copilotAfterStart(state.crewCountdown);
      break;
    case actions::kTaxi:
      if (engineer) engineerTaxi();
      if (copilot) copilotTaxi(state.crewCountdown);
      break;
    case actions::kBeforeTakeoff:
      if (copilot) copilotBeforeTakeoff(state.crewCountdown);
      break;
    case actions::kBrakesHeld:
      if (engineer) engineerBrakesHeld();
      if (copilot) copilotBrakesHeld();
      break;
    case actions::kClimbOut:
      if (engineer) engineerClimbOut();
      break;
    case actions::kCopilotWatch:
      if (copilot) copilotWatch();
      break;
    case actions::kApproach:
      if (engineer) engineerApproach();
      break;
    case actions::kFinalApproach:
      if (engineer) engineerFinalApproach();
      if (copilot) copilotFinalApproach();
      break;
    case actions::kAfterLanding:
      // The co-pilot sees the countdown as the engineer's part may have reloaded it.
      if (engineer) engineerAfterLanding(state.crewCountdown);
      if (copilot) copilotAfterLanding(state.crewCountdown);
      break;
    default:
      break;
  }
}

}  // namespace kavel::crew
