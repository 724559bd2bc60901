// The flap callouts, made whenever the flaps reach a setting, and the take-off callouts of phase 11:
// engine power, the speeds of the roll and the first steps of the climb.
#include "crew/takeoff_callouts.h"

#include "crew/crew_actions.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/key_events.h"
#include "crew/recordings.h"
#include "module/catalogue.h"
#include "module/panel.h"
#include "module/sound.h"

namespace kavel::crew {
namespace {


// Each setting is called inside a window around it, all bounds strict.
constexpr std::int32_t kFlaps20 = 20;
constexpr std::int32_t kFlaps35 = 35;
constexpr std::int32_t kFlaps0 = 0;
constexpr double kFlaps20Above = 18.0;
constexpr double kFlaps20Below = 22.0;
constexpr double kFlaps35Above = 33.0;
constexpr double kFlaps35Below = 37.0;
constexpr double kFlaps0Below = 2.0;


constexpr double kAirConditioningHeightAbove = 200.0;
constexpr double kAirConditioningEngineBelow = 92.0;
constexpr double kAirConditioningTakeoff = 4.0;  // "SRD_cond_sw"

constexpr double kTakeoffPowerAbove = 90.0;  // engine 2
// The speed rows: the callouts' names are the crew's, the thresholds the instrument's.
constexpr double k120Above = 98.0;
constexpr double k150Above = 125.0;
constexpr double kStabiliserAbove = 130.0;
constexpr double kV1Above = 145.0;
constexpr double kVRAbove = 160.0;
constexpr double kV2Above = 185.0;
constexpr double kV2HeightAbove = 10.0;
constexpr double kFlapsUpSpeedAbove = 210.0;
constexpr double kFlapsUpHeightAbove = 100.0;

// One row of the sequence: fires from its step, sets the next one first, then speaks.
bool fromStep(std::int32_t step, bool condition, const char* command) {
  CrewState& state = crewState();
  if (!(condition && state.crewStep == step)) return false;
  state.crewStep = step + 1;
  if (command != nullptr) playCommand(command);
  return true;
}

}  // namespace

void flapCallouts() {
  CrewState& state = crewState();
  const double flaps = crewTokens().flapsAngle.value;
  if (flaps > kFlaps20Above && flaps < kFlaps20Below && state.announcedFlaps != kFlaps20 &&
      crewTokens().flapsHandle.value > 0.0) {
    state.announcedFlaps = kFlaps20;
    playCommand(recording::kFlaps20);
  }
  if (flaps > kFlaps35Above && flaps < kFlaps35Below && state.announcedFlaps != kFlaps35) {
    state.announcedFlaps = kFlaps35;
    playCommand(recording::kFlaps35);
  }
  if (flaps < kFlaps0Below && state.announcedFlaps != kFlaps0) {
    state.announcedFlaps = kFlaps0;
    playCommand(recording::kFlaps0);
  }
}

void takeoffCallouts() {
  CrewState& state = crewState();
  const double engine2 = refreshToken(crewTokens().engineSpeed[1]);
  const double speed = refreshToken(crewTokens().airspeed);
  const double height = refreshToken(crewTokens().height);
  refreshToken(crewTokens().altimeterSetting);

  // The co-pilot sets the air conditioning for the climb on every call it applies.
  if (height > kAirConditioningHeightAbove && engine2 < kAirConditioningEngineBelow && state.copilotEnabled == 1)
    writeVariable(var::kSRDCondSw, kAirConditioningTakeoff);

  fromStep(0, engine2 > kTakeoffPowerAbove, recording::kTakeoffPower);
  fromStep(1, speed > k120Above, recording::kSpeed120);
  fromStep(2, speed > k150Above, recording::kSpeed150);
  fromStep(3, speed > kStabiliserAbove, recording::kStabiliser);
  fromStep(4, speed > kV1Above, recording::kV1);
  fromStep(5, speed > kVRAbove, recording::kVR);
  if (fromStep(6, speed > kV2Above && height > kV2HeightAbove, recording::kV2)) runCrewActions(actions::kClimbOut);
  // The engineer's own flaps-up needs his switch at exactly 1.
  if (fromStep(7, speed > kFlapsUpSpeedAbove && height > kFlapsUpHeightAbove && state.engineerEnabled == 1, nullptr))
    sendKeyEvent(key::kFlapsUp);
}

}  // namespace kavel::crew
