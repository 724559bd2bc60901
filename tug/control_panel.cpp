// The tug's control panel: its two levers, the images their icons show and what a click on each does.
// The icons show the positions the pushback holds, whoever set them; the six mouse areas
// (module/linkage.cpp) make the clicks.
#include <cstdint>

#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/random.h"
#include "tug/key_events.h"
#include "tug/pushback.h"
#include "tug/tug_state.h"

namespace kavel {
namespace tug {
namespace {

constexpr std::int32_t kStartDelaySpread = 5000;  // a click sets the tick to -4999..0

// Images 0, 1, 2: back, neutral, forward; left, centre, right.
double imageOf(std::int32_t lever) { return static_cast<double>(lever + 1); }

// Forward or back: the order starts (or starts again) from a random delay.
void orderTug(std::int32_t direction) {
  TugControl& control = tugState().control;
  if (control.tugPhase == kIdle) control.tugPhase = kStarting;
  askMechanic(mechanic::kStanding);
  control.directionLever = direction;
  control.tugTick = -remainderTowardZero(drawRandom(), kStartDelaySpread);
}

}  // namespace
}  // namespace tug

double tugGaugeDirectionLeverImage() { return tug::imageOf(tug::tugState().control.directionLever); }
double tugGaugeSteeringLeverImage() { return tug::imageOf(tug::tugState().control.steeringLever); }

void tugGaugeSelectForward() {
  tug::orderTug(tug::kLeverForward);
  tug::orderCurrentHeading();
  tug::chooseTugRoute();
}

void tugGaugeSelectBack() {
  tug::orderTug(tug::kLeverBack);
  tug::chooseTugRoute();
}

// A running tug stops; an idle one stays idle, its count started again all the same.
void tugGaugeSelectNeutral() {
  tug::TugControl& control = tug::tugState().control;
  tug::enterPhase(control, control.tugPhase > tug::kIdle ? tug::kStopping : control.tugPhase);
  control.directionLever = tug::kLeverNeutral;
  sendKeyEvent(tug::key::kTugStop);
}

void tugGaugeSelectSteering(std::int32_t position) { tug::tugState().control.steeringLever = position; }

}  // namespace kavel
