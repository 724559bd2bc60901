// The flap callouts, made whenever the flaps reach a setting, and the take-off callouts of phase 11:
// engine power, the speeds of the roll and the first steps of the climb.
#include "crew/takeoff_callouts.h"

#include "crew/crew_actions.h"
#include "crew/crew_key_events.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "module/catalogue.h"
#include "module/panel.h"
#include "module/sound.h"

namespace kavel {
namespace {

constexpr char kFlaps20Recording[] = "play gauges\\Kavel_cfg\\crew\\bi_flaps20.wav";
constexpr char kFlaps35Recording[] = "play gauges\\Kavel_cfg\\crew\\bi_flaps35.wav";
constexpr char kFlaps0Recording[] = "play gauges\\Kavel_cfg\\crew\\bi_flaps0.wav";

// Each setting is called inside a window around it, all bounds strict.
constexpr std::int32_t kFlaps20 = 20;
constexpr std::int32_t kFlaps35 = 35;
constexpr std::int32_t kFlaps0 = 0;
constexpr double kFlaps20Above = 18.0;
constexpr double kFlaps20Below = 22.0;
constexpr double kFlaps35Above = 33.0;
constexpr double kFlaps35Below = 37.0;
constexpr double kFlaps0Below = 2.0;

constexpr char kTakeoffPowerRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_tonorm.wav";
constexpr char k120Recording[] = "play gauges\\Kavel_cfg\\crew\\2p_120.wav";
constexpr char k150Recording[] = "play gauges\\Kavel_cfg\\crew\\2p_150.wav";
constexpr char kStabiliserRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_stabnorm.wav";
constexpr char kV1Recording[] = "play gauges\\Kavel_cfg\\crew\\2p_V1.wav";
constexpr char kVRRecording[] = "play gauges\\Kavel_cfg\\crew\\2p_VR.wav";
constexpr char kV2Recording[] = "play gauges\\Kavel_cfg\\crew\\bi_V2.wav";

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
bool fromStep(std::int32_t step, bool condition, const char* recording) {
  if (!(condition && crew.step == step)) return false;
  crew.step = step + 1;
  if (recording != nullptr) playCommand(recording);
  return true;
}

}  // namespace

void flapCallouts() {
  const double flaps = crewTokens.flapsAngle.value;
  if (flaps > kFlaps20Above && flaps < kFlaps20Below && crew.announcedFlaps != kFlaps20 &&
      crewTokens.flapsHandle.value > 0.0) {
    crew.announcedFlaps = kFlaps20;
    playCommand(kFlaps20Recording);
  }
  if (flaps > kFlaps35Above && flaps < kFlaps35Below && crew.announcedFlaps != kFlaps35) {
    crew.announcedFlaps = kFlaps35;
    playCommand(kFlaps35Recording);
  }
  if (flaps < kFlaps0Below && crew.announcedFlaps != kFlaps0) {
    crew.announcedFlaps = kFlaps0;
    playCommand(kFlaps0Recording);
  }
}

void takeoffCallouts() {
  const double engine2 = refreshToken(crewTokens.engineSpeed[1]);
  const double speed = refreshToken(crewTokens.airspeed);
  const double height = refreshToken(crewTokens.height);
  refreshToken(crewTokens.altimeterSetting);

  // The co-pilot sets the air conditioning for the climb on every call it applies.
  if (height > kAirConditioningHeightAbove && engine2 < kAirConditioningEngineBelow && crew.copilotEnabled == 1)
    writeVariable(var::kSRDCondSw, kAirConditioningTakeoff);

  fromStep(0, engine2 > kTakeoffPowerAbove, kTakeoffPowerRecording);
  fromStep(1, speed > k120Above, k120Recording);
  fromStep(2, speed > k150Above, k150Recording);
  fromStep(3, speed > kStabiliserAbove, kStabiliserRecording);
  fromStep(4, speed > kV1Above, kV1Recording);
  fromStep(5, speed > kVRAbove, kVRRecording);
  if (fromStep(6, speed > kV2Above && height > kV2HeightAbove, kV2Recording)) runCrewActions(actions::kClimbOut);
  // The engineer's own flaps-up needs his switch at exactly 1.
  if (fromStep(7, speed > kFlapsUpSpeedAbove && height > kFlapsUpHeightAbove && crew.engineerEnabled == 1, nullptr))
    sendKeyEvent(crewkey::kFlapsUp);
}

}  // namespace kavel
