// The pushback tug's module-wide record: the lever positions, where the sequence stands, the heading
// ordered to the tug, and the route chosen from the route files. One record for the module.
#ifndef KAVEL_TUG_TUG_STATE_H
#define KAVEL_TUG_TUG_STATE_H

#include <cstdint>

#include "tug/route.h"

namespace kavel::tug {

enum TugPhase : std::int32_t {
  kIdle = 0,
  kStarting = 1,  // counts up from a random delay, waits for the parking brake to be released
  kMoving = 2,
  kStopping = 3,
};

// Lever positions: direction -1 back, 0 neutral, 1 forward; steering -1 left, 0 centre, 1 right.
inline constexpr std::int32_t kLeverBack = -1;
inline constexpr std::int32_t kLeverNeutral = 0;
inline constexpr std::int32_t kLeverForward = 1;
inline constexpr std::int32_t kSteerLeft = -1;
inline constexpr std::int32_t kSteerCentre = 0;
inline constexpr std::int32_t kSteerRight = 1;

struct TugControl {
  std::int32_t tugPhase = kIdle;
  std::int32_t tugTick = 0;  // gauge calls within the phase; the levers can set it below 0
  std::int32_t directionLever = kLeverNeutral;
  std::int32_t steeringLever = kSteerCentre;
  float commandedHeading = 0.0f;  // tenths of a degree, brought back into 0..3600 on every call
};

struct TugState {
  TugControl control;
  TugRoute route;
  Position aircraft;  // as last computed from tokens 71 and 72
};

// The record itself, the one way to it; tests set it to reach a phase directly.
TugState& tugState();

// A phase counts its calls from 0. Every change of phase goes through here but the start's, whose
// count runs up from a random delay.
inline void enterPhase(TugControl& control, std::int32_t phase) {
  control.tugPhase = phase;
  control.tugTick = 0;
}

}  // namespace kavel::tug

#endif
