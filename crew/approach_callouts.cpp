// The final approach: decision height, take-off power when the pilot applies it, the heights from
// 70 down to 5, and the go-around back to the descent.
#include "crew/approach_callouts.h"

#include "crew/crew_actions.h"
#include "crew/crew_key_events.h"
#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "module/catalogue.h"
#include "module/panel.h"
#include "module/sound.h"

namespace kavel {
namespace {

constexpr char kApproachingDecisionRecording[] = "play gauges\\Kavel_cfg\\crew\\cr_decision.wav";
constexpr char kDecisionRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_vpr.wav";
constexpr char kTakeoffPowerRecording[] = "play gauges\\Kavel_cfg\\crew\\bi_engto.wav";

constexpr double kApproachingDecisionMargin = 30.0;
constexpr double kDecisionMargin = 5.0;
constexpr std::int32_t kApproachingDecisionCalled = 1;
constexpr std::int32_t kDecisionCalled = 2;

constexpr double kTakeoffPowerAbove = 92.0;  // engine 2
constexpr double kTakeoffPowerRearmBelow = 90.0;

constexpr double kGoAroundAbove = 220.0;

// The height callouts; the first five are left out where the decision height stands.
struct HeightCallout {
  double below;
  bool skippedAtDecisionHeight;
  const char* recording;
};
constexpr HeightCallout kHeightCallouts[] = {
    {70.0, true, "play gauges\\Kavel_cfg\\crew\\bi_70.wav"},
    {60.0, true, "play gauges\\Kavel_cfg\\crew\\bi_60.wav"},
    {50.0, true, "play gauges\\Kavel_cfg\\crew\\bi_50.wav"},
    {40.0, true, "play gauges\\Kavel_cfg\\crew\\bi_40.wav"},
    {30.0, true, "play gauges\\Kavel_cfg\\crew\\bi_30.wav"},
    {20.0, false, "play gauges\\Kavel_cfg\\crew\\bi_20.wav"},
    {15.0, false, "play gauges\\Kavel_cfg\\crew\\bi_15.wav"},
    {10.0, false, "play gauges\\Kavel_cfg\\crew\\bi_10.wav"},
    {5.0, false, "play gauges\\Kavel_cfg\\crew\\bi_5.wav"},
};

}  // namespace

void approachCallouts() {
  const double engine2 = refreshToken(crewTokens.engineSpeed[1]);
  refreshToken(crewTokens.airspeed);
  const double height = refreshToken(crewTokens.height);
  const double decisionHeight = refreshToken(crewTokens.decisionHeight);
  const std::int32_t rtu = readVariableInt(var::kRTU);

  if (decisionHeight + kApproachingDecisionMargin > height && crew.decisionCalloutStage == 0) {
    crew.decisionCalloutStage = kApproachingDecisionCalled;
    playCommand(kApproachingDecisionRecording);
  }
  if (decisionHeight + kDecisionMargin > height && crew.decisionCalloutStage < kDecisionCalled) {
    crew.decisionCalloutStage = kDecisionCalled;
    playCommand(kDecisionRecording);
  }

  if (engine2 > kTakeoffPowerAbove && crew.takeoffPowerAnnounced == 0 && rtu == 0) {
    crew.takeoffPowerAnnounced = 1;
    playCommand(kTakeoffPowerRecording);
  }
  if (engine2 < kTakeoffPowerRearmBelow && crew.takeoffPowerAnnounced == 1) crew.takeoffPowerAnnounced = 0;

  // Row k fires from any step below k, so a height skipped at the decision height leaves no gap.
  std::int32_t row = 0;
  for (const HeightCallout& callout : kHeightCallouts) {
    ++row;
    if (!(height < callout.below) || crew.step >= row) continue;
    if (callout.skippedAtDecisionHeight && decisionHeight == callout.below) continue;
    crew.step = row;
    playCommand(callout.recording);
  }

  if (height > kGoAroundAbove && crew.decisionCalloutStage != 0) {
    crew.phase = phase::kDescent;
    crew.step = kAnnouncementPending;
    runCrewActions(actions::kClimbOut);
    if (crew.engineerEnabled == 1) sendKeyEvent(crewkey::kFlapsUp);
  }
}

}  // namespace kavel
