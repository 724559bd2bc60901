// "Sound", the switch clicks: a click when one of the three watched switches changes position, and the
// cockpit sound that another gauge (or the co-pilot) asks for by putting its number into the named
// variable "Sound".
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/sound.h"
#include "systems/recordings.h"
#include "systems/switch_clicks_state.h"

namespace kavel {
namespace systems {
namespace {

constexpr double kNoRequest = 0.0;

// The five sounds, by request number 1 to 5.
constexpr const char* kRequestedSounds[] = {recording::kSound1, recording::kSound2, recording::kSound3,
                                            recording::kSound4, recording::kSound5};
constexpr std::int32_t kRequestCount = sizeof kRequestedSounds / sizeof kRequestedSounds[0];

SwitchClicksState state;

// The watched switches, in the order their clicks are sent, each with its own record.
TokenVariable switches[kWatchedSwitches] = {
    {token::kEngine1Lever, 0, 0.0}, {token::kEngine2Lever, 0, 0.0}, {token::kEngine3Lever, 0, 0.0}};
constexpr const char* kClicks[kWatchedSwitches] = {recording::kSound1, recording::kSound2, recording::kSound3};

// The copy follows a switch at 0 or 1. A value the copy cannot take (2.0, say) differs from it again
// after every flip, so that click repeats on every update.
std::int32_t flipped(std::int32_t position) { return position == 0 ? 1 : 0; }

void takeStartingPositions(const double (&positions)[kWatchedSwitches]) {
  for (int i = 0; i < kWatchedSwitches; ++i) {
    if (static_cast<double>(state.lastPosition[i]) != positions[i])
      state.lastPosition[i] = truncateToInt32(positions[i]);
  }
  state.primed = 1;
}

void clickChangedSwitches(const double (&positions)[kWatchedSwitches]) {
  for (int i = 0; i < kWatchedSwitches; ++i) {
    if (static_cast<double>(state.lastPosition[i]) != positions[i]) {
      playCommand(kClicks[i]);
      state.lastPosition[i] = flipped(state.lastPosition[i]);
    }
  }
}

// A request is cleared when it is above 0, and played when it names one of the five sounds.
void serveRequest() {
  const std::int32_t request = readVariableInt(var::kSound);
  if (request > 0) writeVariable(var::kSound, kNoRequest);
  if (request >= 1 && request <= kRequestCount) playCommand(kRequestedSounds[request - 1]);
}

void update() {
  double positions[kWatchedSwitches];
  for (int i = 0; i < kWatchedSwitches; ++i) positions[i] = refreshToken(switches[i]);
  if (state.primed == 0) takeStartingPositions(positions);
  clickChangedSwitches(positions);
  serveRequest();
}

}  // namespace

SwitchClicksState& switchClicksState() { return state; }

}  // namespace systems

void soundGaugeUpdate() { systems::update(); }

}  // namespace kavel
