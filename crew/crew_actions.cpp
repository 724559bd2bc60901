// The crew's own hands: the switches the flight engineer and the co-pilot set and the key events
// they send, set by set. Inside a phase most steps are timed by the countdown (c below): a step
// keyed to one value happens once as the countdown passes it; a step keyed to a condition, or to c
// below a value, repeats on every call while it holds. Each man works only while his switch is not 0.
#include "crew/crew_actions.h"

#include "crew/crew_key_events.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "module/catalogue.h"
#include "module/numeric.h"
#include "module/panel.h"

namespace kavel {
namespace {

void followUp() { sendKeyEvent(crewkey::kFollowUp); }

void setAndFollow(const char* name, double value) {
  writeVariable(name, value);
  followUp();
}

void keyAndFollow(std::uint32_t eventId) {
  sendKeyEvent(eventId);
  followUp();
}

bool is(const char* name, std::int32_t value) { return readVariableInt(name) == value; }

constexpr double kOn = 1.0;
constexpr double kOff = 0.0;
constexpr double kSwitchClickSound = 4.0;  // a request to the switch-click player

// The after-landing schedule starts over from here each time the countdown runs out.
constexpr std::int32_t kAfterLandingCountdown = 1000;
constexpr double kParkingBrakeSetAbove = 10000.0;

// --- Set 1: cockpit preparation ---

void engineerPreparation(std::int32_t c) {
  if (refreshToken(crewTokens.seatBeltSign) == 1.0) sendKeyEvent(crewkey::kSeatBeltSign);
  if (refreshToken(crewTokens.parkingBrake) < 32000.0) sendKeyEvent(crewkey::kParkingBrake);
  if (refreshToken(crewTokens.autopilot) == 0.0 && c < 45) keyAndFollow(crewkey::kAutopilotMaster);
}

void copilotPreparation() {
  writeVariable(var::k2077Main, kOn);
  writeVariable(var::k2077Germ, 7600.0);
  if (is(var::kOknoRight, 0)) {
    writeVariable(var::kOknoRight, kOn);
    writeVariable(var::kSound, kSwitchClickSound);
  }
}

// --- Set 2: after engine start ---

void engineerAfterStart(std::int32_t c) {
  const double spoilers = refreshToken(crewTokens.spoilers);
  const std::int32_t s = truncateToInt32(refreshToken(crewTokens.verticalSpeedSign));
  if (c == 415) {
    writeVariable(var::kSP50, kOn);
    sendKeyEvent(crewkey::kNavigationPower);
  }
  if (c == 400) setAndFollow(var::kManSw, kOn);
  if (c == 300) setAndFollow(var::kACT5On, kOn);
  if (spoilers == 0.0 && c < 200) keyAndFollow(crewkey::kSpoilersArm);
  if (c == 100 && s < 0) setAndFollow(var::kSteklo, kOn);
  if (c == 25) setAndFollow(var::kFaryVyp, kOn);
  if (c == 80) setAndFollow(var::kBooster, kOn);
}

void copilotAfterStart(std::int32_t c) {
  const double combustion1 = refreshToken(crewTokens.engineCombustion[0]);
  const double combustion2 = refreshToken(crewTokens.engineCombustion[1]);
  const double combustion3 = refreshToken(crewTokens.engineCombustion[2]);
  const std::int32_t s = truncateToInt32(refreshToken(crewTokens.verticalSpeedSign));
  if (combustion1 == 0.0 && c == 420) keyAndFollow(crewkey::kEngineSwitch[0]);
  if (combustion2 == 0.0 && c == 440) keyAndFollow(crewkey::kEngineSwitch[1]);
  if (combustion3 == 0.0 && c == 470) keyAndFollow(crewkey::kEngineSwitch[2]);
  if (c == 320) setAndFollow(var::kPT500RLS, kOn);
  if (c == 330) setAndFollow(var::kPT500AP, kOn);
  if (c == 380) setAndFollow(var::kSeatBeltsCrew, kOn);
  if (c == 350) sendKeyEvent(crewkey::kCopilotAfterStartSetting, crewkey::kCopilotAfterStartSettingValue);
  if (c == 290) setAndFollow(var::kSRDVozdSw, 2.0);
  if (c == 270) setAndFollow(var::kSRDRezSw, 2.0);
  if (c == 240) setAndFollow(var::kSRDTsalonSw, 2.0);
  if (c == 180) setAndFollow(var::kRIOInd, kOn);
  if (c == 170) setAndFollow(var::kPOSAuto, kOn);
  if (c == 150 && s < 0) setAndFollow(var::kPOSSel, kOn);
  if (c == 140) setAndFollow(var::kPOSRIOSel, 2.0);
  if (c == 125 && s < 0) setAndFollow(var::kPOSEng1, kOn);
  if (c == 120 && s < 0) setAndFollow(var::kPOSEng2, kOn);
  if (c == 117 && s < 0) setAndFollow(var::kPOSEng3, kOn);
  if (c == 50 && is(var::kAI9Cnt, 0)) setAndFollow(var::kSRDCondSw, 4.0);
  // The compass is read once for its rows.
  const std::int32_t compass = readVariableInt(var::kGMKp);
  if (c == 390 && compass > 0) {
    writeVariable(var::kGMKMk, kOn);
    sendKeyEvent(crewkey::kNavigationPower);
  }
  if (compass == 0) writeVariable(var::kGMKMk, kOff);
  if (c == 10) writeVariable(var::kGMKp, kOff);
  if (c == 9) writeVariable(var::kGMKp2, kOff);
}

// --- Set 3: taxi ---

void engineerTaxi() {
  // The flap angle is the one refreshed for the gear and flap callouts earlier in the call.
  if (refreshToken(crewTokens.airspeed) > 5.0 && crewTokens.flapsAngle.value < 5.0)
    sendKeyEvent(crewkey::kFlapsTakeoff);
}

void copilotTaxi(std::int32_t c) {
  if (refreshToken(crewTokens.flag13ForActions) == 0.0 && c == 320) keyAndFollow(crewkey::kTaxiOnGround);
  if (c < 50 && is(var::kOknoRight, 1)) {
    writeVariable(var::kOknoRight, kOff);
    writeVariable(var::kSound, kSwitchClickSound);
  }
}

// --- Set 4: before take-off ---

void copilotBeforeTakeoff(std::int32_t c) {
  if (c == 49) setAndFollow(var::kSRDCondSw, 5.0);
}

// --- Set 5: before take-off, brakes held (every call) ---

void engineerBrakesHeld() { keyAndFollow(crewkey::kBeforeTakeoffEngineer); }

void copilotBrakesHeld() {
  setAndFollow(var::kDUAHeat, kOn);
  writeVariable(var::kPOSEng1, kOff);
  writeVariable(var::kPOSEng2, kOff);
  writeVariable(var::kPOSEng3, kOff);
}

// --- Set 6: climb-out, at V2 and at a go-around ---

void engineerClimbOut() {
  keyAndFollow(crewkey::kClimbOutEngineer);
  writeVariable(var::kFaryVyp, kOff);
  sendKeyEvent(crewkey::kGearUp);
}

// --- Set 7: the co-pilot's watch, every call (no key events) ---

void copilotWatch() {
  const double height = refreshToken(crewTokens.height);
  // Each variable is read once for its rows, so later rows see the value from before a write.
  const std::int32_t reserve = readVariableInt(var::kSRDRezSw);
  if (height > 2100.0 && reserve == 2) writeVariable(var::kSRDRezSw, 1.0);
  if (height < 2100.0 && reserve == 1) writeVariable(var::kSRDRezSw, 2.0);

  const std::int32_t ice = readVariableInt(var::kStekloIce);
  if (ice > 4000) writeVariable(var::kStekloSel, kOn);
  if (ice > 3500 && ice < 4000) writeVariable(var::kStekloSel, kOff);
  if (ice > 2000 && ice < 2200) writeVariable(var::kSteklo, kOn);
  if (ice > 1400 && ice < 1600) writeVariable(var::kSteklo, kOn);

  const std::int32_t centre = readVariableInt(var::kOblC);
  if (centre < -1500) writeVariable(var::kOblC, -1500.0);
  if (centre < -1000) writeVariable(var::kPOSSel, 2.0);
  if (centre > -1000 && centre < -700) writeVariable(var::kPOSSel, 1.0);
  if (centre > 150) writeVariable(var::kPOSSel, 0.0);

  if (readVariableInt(var::kOblL) < -1500) writeVariable(var::kOblL, -1500.0);
  if (readVariableInt(var::kOblR) < -1500) writeVariable(var::kOblR, -1500.0);
}

// --- Set 8: approach (every row repeats while it holds) ---

void engineerApproach() {
  const double gear = refreshToken(crewTokens.gearPosition);
  const double flaps = refreshToken(crewTokens.flapsAngle);
  const double speed = refreshToken(crewTokens.airspeed);
  if (speed < 275.0 && gear == 0.0) sendKeyEvent(crewkey::kGearDown);
  if (speed < 275.0 && gear > 15000.0 && flaps < 15.0) sendKeyEvent(crewkey::kFlapsTakeoff);
  if (speed < 230.0 && flaps < 30.0) sendKeyEvent(crewkey::kFlapsDown);
  if (speed < 200.0 && flaps > 30.0) setAndFollow(var::kFaryVyp, kOn);
}

// --- Set 9: final approach ---

void engineerFinalApproach() {
  const double height = refreshToken(crewTokens.height);
  if (height < 350.0 && readVariableInt(var::kFarySvetL) < 2) setAndFollow(var::kFarySvet, 3.0);
  if (height < 360.0 && readVariableInt(var::kFarySvetR) < 2) setAndFollow(var::kFarySvet, 6.0);
}

void copilotFinalApproach() {
  if (refreshToken(crewTokens.height) < 300.0 && readVariableInt(var::kSRDCondSw) < 2)
    setAndFollow(var::kSRDCondSw, 5.0);
}

// --- Set 10: after landing. While the parking brake is set, the schedule runs from 1000 down. ---

// Loads the after-landing schedule when the countdown has just run out; returns the c to use.
std::int32_t startAfterLandingSchedule(std::int32_t c) {
  if (c != 0) return c;
  crew.countdown = kAfterLandingCountdown;
  return kAfterLandingCountdown;
}

void engineerAfterLanding(std::int32_t c) {
  const double parkingBrake = refreshToken(crewTokens.parkingBrake);
  const double speed = refreshToken(crewTokens.airspeed);
  const double flaps = refreshToken(crewTokens.flapsAngle);
  if (speed < 9.0 && !is(var::kFarySvetL, 1)) setAndFollow(var::kFarySvet, 2.0);
  if (speed < 8.0 && !is(var::kFarySvetR, 1)) setAndFollow(var::kFarySvet, 5.0);
  if (speed < 8.0 && flaps > 5.0) sendKeyEvent(crewkey::kFlapsUp);

  if (!(parkingBrake > kParkingBrakeSetAbove)) return;
  c = startAfterLandingSchedule(c);
  if (c == 880) keyAndFollow(crewkey::kSpoilersArm);
  if (c == 850) setAndFollow(var::kFarySvet, 1.0);
  if (c == 840) setAndFollow(var::kFarySvet, 4.0);
  if (c == 815) setAndFollow(var::kFaryVyp, kOff);
  if (c == 790) keyAndFollow(crewkey::kAfterLandingEngine[0]);
  if (c == 780) keyAndFollow(crewkey::kAfterLandingEngine[1]);
  if (c == 770) keyAndFollow(crewkey::kAfterLandingEngine[2]);
  if (c == 740) setAndFollow(var::kSteklo, kOff);
  if (c == 700) setAndFollow(var::kManSw, kOff);
  if (c == 680) setAndFollow(var::kBooster, kOff);
  if (c == 650) setAndFollow(var::kACT5On, kOff);
  if (c == 630) {
    writeVariable(var::kSP50, kOff);
    sendKeyEvent(crewkey::kNavigationPower);
  }
}

void copilotAfterLanding(std::int32_t c) {
  const double parkingBrake = refreshToken(crewTokens.parkingBrake);
  refreshToken(crewTokens.airspeed);
  if (is(var::kDUAHeat, 1)) {
    writeVariable(var::kDUAHeat, kOff);
    keyAndFollow(crewkey::kDuaHeatOff);
  }

  if (!(parkingBrake > kParkingBrakeSetAbove)) return;
  // Alone in the cockpit, the co-pilot starts the schedule himself.
  if (crew.engineerEnabled == 0) c = startAfterLandingSchedule(c);
  if (c == 500) setAndFollow(var::kRIOInd, kOff);
  if (c == 480) setAndFollow(var::kPOSSel, kOff);
  if (c == 450) setAndFollow(var::kPOSRIOSel, kOff);
  if (c == 410) setAndFollow(var::kPOSAuto, kOff);
  if (c == 310) setAndFollow(var::kSeatBeltsCrew, kOff);
  if (c == 290) setAndFollow(var::kPT500RLS, kOff);
  if (c == 280) setAndFollow(var::kPT500AP, kOff);
  if (c == 250) keyAndFollow(crewkey::kEngineSwitch[0]);
  if (c == 220) keyAndFollow(crewkey::kEngineSwitch[1]);
  if (c == 200) keyAndFollow(crewkey::kEngineSwitch[2]);
  if (c == 190) setAndFollow(var::kSRDVozdSw, kOff);
  if (c == 170) setAndFollow(var::kSRDRezSw, kOff);
  if (c == 140) setAndFollow(var::kSRDTsalonSw, kOff);
}

}  // namespace

void runCrewActions(std::int32_t set) {
  const bool engineer = crew.engineerEnabled != 0;
  const bool copilot = crew.copilotEnabled != 0;
  switch (set) {
    case actions::kPreparation:
      if (engineer) engineerPreparation(crew.countdown);
      if (copilot) copilotPreparation();
      break;
    case actions::kAfterStart:
      if (engineer) engineerAfterStart(crew.countdown);
      if (copilot) copilotAfterStart(crew.countdown);
      break;
    case actions::kTaxi:
      if (engineer) engineerTaxi();
      if (copilot) copilotTaxi(crew.countdown);
      break;
    case actions::kBeforeTakeoff:
      if (copilot) copilotBeforeTakeoff(crew.countdown);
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
      if (engineer) engineerAfterLanding(crew.countdown);
      if (copilot) copilotAfterLanding(crew.countdown);
      break;
    default:
      break;
  }
}

}  // namespace kavel
