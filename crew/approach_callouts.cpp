// The final approach: decision height, take-off power when the pilot applies it, the heights from
// 70 down to 5, and the go-around back to the descent.
#include "crew/approach_callouts.h"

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
    {70.0, true, recording::kHeight70},
    {60.0, true, recording::kHeight60},
    {50.0, true, recording::kHeight50},
    {40.0, true, recording::kHeight40},
    {30.0, true, recording::kHeight30},
    {20.0, false, recording::kHeight20},
    {15.0, false, recording::kHeight15},
    {10.0, false, recording::kHeight10},
    {5.0, false, recording::kHeight5},
};

}  // namespace

void approachCallouts() {
  CrewState& state = crewState();
  const double engine2 = refreshToken(crewTokens().engineSpeed[1]);
  refreshToken(crewTokens().airspeed);
  const double height = refreshToken(crewTokens().height);
  const double decisionHeight = refreshToken(crewTokens().decisionHeight);
  const std::int32_t rtu = readVariableInt(var::kRTU);

  if (decisionHeight + kApproachingDecisionMargin > height && state.decisionCalloutStage == 0) {
    state.decisionCalloutStage = kApproachingDecisionCalled;
    playCommand(recording::kApproachingDecision);
  }
  if (decisionHeight + kDecisionMargin > height && state.decisionCalloutStage < kDecisionCalled) {
    state.decisionCalloutStage = kDecisionCalled;
    playCommand(recording::kDecision);
  }

  if (engine2 > kTakeoffPowerAbove && state.takeoffPowerAnnounced == 0 && rtu == 0) {
    state.takeoffPowerAnnounced = 1;
    playCommand(recording::kTakeoffPowerApplied);
  }
  if (engine2 < kTakeoffPowerRearmBelow && state.takeoffPowerAnnounced == 1) state.takeoffPowerAnnounced = 0;

  // Row k fires from any step below k, so a height skipped at the decision height leaves no gap.
  std::int32_t row = 0;
  for (const HeightCallout& callout : kHeightCallouts) {
    ++row;
    if (!(height < callout.below) || state.crewStep >= row) continue;
    if (callout.skippedAtDecisionHeight && decisionHeight == callout.below) continue;
    state.crewStep = row;
    playCommand(callout.recording);
  }

  if (height > kGoAroundAbove && state.decisionCalloutStage != 0) {
    state.crewPhase = kDescent;
    state.crewStep = kAnnouncementPending;
    runCrewActions(actions::kClimbOut);
    if (state.engineerEnabled == 1) sendKeyEvent(key::kFlapsUp);
  }
}

}  // namespace kavel::crew
