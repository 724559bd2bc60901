// The pushback: on every call of the "Tug" gauge the starting and stopping phases, the back push with
// its one turn, the forward tow along the chosen route, the wrap of the ordered heading and the heading
// order of the steering lever; and the steps of it that the control panel's levers take too.
#include "tug/pushback.h"

#include <cstdint>
#include <limits>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/panel.h"
#include "module/parking_brake.h"
#include "module/sound.h"
#include "platform/platform.h"
#include "tug/heading.h"
#include "tug/key_events.h"
#include "tug/recordings.h"
#include "tug/route.h"
#include "tug/tug_state.h"

namespace kavel {
namespace tug {
namespace {

// Ticks of the starting phase.
constexpr std::int32_t kTugStateShownBelow = 10;
constexpr std::int32_t kBrakeOffCall = 100;
constexpr std::int32_t kReadyCall = 2000;
constexpr std::int32_t kMoveAfter = 2500;
// Ticks of the stopping phase.
constexpr std::int32_t kMechanicBackCall = 200;
constexpr std::int32_t kFarewellCall = 500;
constexpr std::int32_t kTugLeavingCall = 1000;
constexpr std::int32_t kStoppedAfter = 2000;

// The straight length N counts tens of calls: the back push turns at 10 × N and ends after
// 10 × N + 1100; the forward tow follows the route after 10 × N and stops counting at 11 × N.
constexpr std::int64_t kTurnCallsPerLength = 10;
constexpr std::int64_t kPushEndsAfterTurn = 1100;
constexpr std::int64_t kTowCallsPerLength = 11;
constexpr std::uint32_t kTurnPause = 10;  // milliseconds

// "Tug State", for the panel's other gauges.
constexpr double kTugStateOrdered = 1.0;
constexpr double kTugStateReady = 100.0;
constexpr double kTugStateLeaving = 150.0;
constexpr double kTugStateGone = 0.0;

constexpr double kTenthsPerDegree = 10.0;

TugState state;

TokenVariable heading{token::kHeading, 0, 0.0};
TokenVariable parkingBrake{token::kParkingBrake, 0, 0.0};
TokenVariable latitude{token::kLatitude, 0, 0.0};
TokenVariable longitude{token::kLongitude, 0, 0.0};

TugControl& control() { return tugState().control; }
TugRoute& route() { return tugState().route; }

// The tick stops at its largest value rather than overflow while the brake stays set.
void countTick() {
  if (control().tugTick < std::numeric_limits<std::int32_t>::max()) ++control().tugTick;
}
std::int64_t tick() { return control().tugTick; }
std::int64_t straightLength() { return route().straightLength; }

Position& aircraft() { return tugState().aircraft; }

void refreshAircraftPosition() {
  const double north = refreshToken(latitude);
  const double turn = refreshToken(longitude);
  aircraft() = aircraftPosition(north, turn);
}

void sendTugHeading(float tenths) { sendKeyEvent(key::kTugHeading, headingOrderValue(tenths)); }

void startingPhase() {
  if (control().tugPhase != kStarting) return;
  countTick();
  const bool brakeReleased = refreshToken(parkingBrake) < kParkingBrakeSetFrom;
  if (control().tugTick == kBrakeOffCall && brakeReleased) {
    playCommand(recording::kPushbackOff);
    askMechanic(mechanic::kSignal);
  }
  if (control().tugTick < kTugStateShownBelow) writeVariable(var::kTugState, kTugStateOrdered);
  if (control().tugTick == kBrakeOffCall) writeVariable(var::kTugState, kTugStateReady);
  if (control().tugTick == kReadyCall) {
    playCommand(recording::kPushbackOn);
    askMechanic(mechanic::kSignalThenWalk);
  }
  if (control().tugTick > kMoveAfter && brakeReleased) {
    enterPhase(control(), kMoving);
    if (control().directionLever == kLeverForward) sendKeyEvent(key::kTowForward, key::kTowForwardValue);
    if (control().directionLever == kLeverBack) sendKeyEvent(key::kPushBack);
  }
}

void stoppingPhase() {
  if (control().tugPhase != kStopping) return;
  countTick();
  if (control().tugTick == kMechanicBackCall) {
    askMechanic(mechanic::kStanding);
    return;
  }
  if (control().tugTick == kFarewellCall) {
    playCommand(recording::kPushbackOff);
    askMechanic(mechanic::kSignal);
  }
  if (control().tugTick == kTugLeavingCall) writeVariable(var::kTugState, kTugStateLeaving);
  if (control().tugTick > kStoppedAfter) {
    enterPhase(control(), kIdle);
    writeVariable(var::kTugState, kTugStateGone);
    askMechanic(mechanic::kWalkAway);
  }
}

void turnDuringPush(std::uint32_t turnKey) {
  sendKeyEvent(key::kPushBack);
  platform::pause(kTurnPause);
  sendKeyEvent(key::kPushBack);
  platform::pause(kTurnPause);
  sendKeyEvent(turnKey);
}

// Straight back for 10 × N calls, one turn if the steering lever is off centre then, and the end of
// the push 1100 calls later; with a route found, the push becomes a forward tow along it.
void backPush() {
  if (control().directionLever != kLeverBack || control().tugPhase != kMoving) return;
  countTick();
  const std::int64_t turnAt = kTurnCallsPerLength * straightLength();
  if (tick() == turnAt && control().steeringLever == kSteerLeft) turnDuringPush(key::kTurnLeft);
  if (tick() == turnAt && control().steeringLever == kSteerRight) turnDuringPush(key::kTurnRight);
  if (tick() > turnAt + kPushEndsAfterTurn) {
    sendKeyEvent(key::kPushBack);
    enterPhase(control(), kStopping);
    control().steeringLever = kSteerCentre;
    if (route().routeFound == 1) {
      control().directionLever = kLeverForward;
      enterPhase(control(), kMoving);
      sendKeyEvent(key::kTowForward, key::kTowForwardValue);
      orderCurrentHeading();
    }
  }
}

// Steers toward the aimed point of the start row, and toward point 0 on the final leg, until the
// aircraft reaches the anchor.
void followRoute() {
  const double aircraftHeading = refreshToken(heading);
  refreshAircraftPosition();
  const RouteRow& row = route().rows[route().startRow];
  if (route().pointIndex == 0) {
    if (routeDistance(aircraft(), route().anchor) < kPointReached) {
      sendKeyEvent(key::kTugStop);
      control().directionLever = kLeverNeutral;
      route().routeFound = 0;
      control().steeringLever = kSteerCentre;
      enterPhase(control(), kStopping);
    }
    // The final leg has no window around the heading.
    const float bearing = positiveBearing(bearingTo(row.points[0], aircraft()));
    control().commandedHeading = nudgeHeading(control().commandedHeading, bearing, aircraftHeading);
    sendTugHeading(control().commandedHeading);
  } else if (route().pointIndex > 0) {
    const Position aimed = row.points[route().pointIndex - 1];
    if (routeDistance(aircraft(), aimed) < kPointReached) route().pointIndex -= 1;
    const float bearing =
        bearingNearHeading(positiveBearing(bearingTo(aimed, aircraft())), aircraftHeading);
    control().commandedHeading = nudgeHeading(control().commandedHeading, bearing, aircraftHeading);
    sendTugHeading(control().commandedHeading);
  }
}

void forwardTow() {
  if (control().directionLever != kLeverForward) return;
  const bool moving = control().tugPhase == kMoving;
  if (tick() < kTowCallsPerLength * straightLength() && moving) countTick();
  if (route().routeFound == 1 && tick() > kTurnCallsPerLength * straightLength() && moving) followRoute();
  if (control().directionLever != kLeverForward || control().tugPhase != kMoving) return;
  if (control().steeringLever == kSteerRight) control().commandedHeading += 1.0f;
  if (control().steeringLever == kSteerLeft) control().commandedHeading -= 1.0f;
}

void steeringOrder() {
  if (control().directionLever == kLeverForward && control().steeringLever != kSteerCentre &&
      control().tugPhase == kMoving)
    sendTugHeading(control().commandedHeading);
}

// One call of the gauge, its steps in this order.
void runPushback() {
  startingPhase();
  stoppingPhase();
  backPush();
  forwardTow();
  control().commandedHeading = wrapHeading(control().commandedHeading);
  steeringOrder();
}

}  // namespace

TugState& tugState() { return state; }

void askMechanic(std::int32_t request) { groundCrewState().state = request; }

void orderCurrentHeading() {
  control().commandedHeading = static_cast<float>(refreshToken(heading) * kTenthsPerDegree);
  sendTugHeading(control().commandedHeading);
}

void chooseTugRoute() {
  refreshAircraftPosition();
  chooseRoute(route(), aircraft());
}

}  // namespace tug

void tugGaugeTick() { tug::runPushback(); }

}  // namespace kavel
