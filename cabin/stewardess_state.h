// The stewardess's module-wide record: where she stands in the flight and how many gauge calls are left
// until her pending announcement. One record for the module, however often the gauge is placed.
#ifndef KAVEL_CABIN_STEWARDESS_STATE_H
#define KAVEL_CABIN_STEWARDESS_STATE_H

#include <cstdint>

namespace kavel::cabin {

// Even phases wait for a cockpit condition, odd phases for the countdown. 13 and 14 are never used.
enum StewardessPhase : std::int32_t {
  kAtGate = 0,           // waits for the no-smoking sign
  kBoardingDue = 1,      // st_boarding
  kBoarding = 2,         // waits for token 624 above 10
  kHelloDue = 3,         // st_hello
  kBeforeTakeoff = 4,    // waits for token 551 above 3
  kTakeoffDue = 5,       // st_takeoff
  kDeparture = 6,        // waits for token 614 above 1500
  kInfoDue = 7,          // st_info, after the long delay
  kClimb = 8,            // waits for the cabin seat-belt sign to go off
  kFlightLevelDue = 9,   // st_fl
  kCruise = 10,          // waits for the cabin seat-belt sign to come on
  kSeatBeltsDue = 11,    // st_turb or st_descend
  kSeatBeltsOn = 12,     // sign off: back to cruise; sign on and token 551 below 42: landing
  kLandingDue = 15,      // st_land
  kRollout = 16,         // waits for token 624 below 14 with token 868 at 0
  kArrivalDue = 17,      // key event 66389
  kArrived = 18,         // waits for the no-smoking sign to go off
};

inline constexpr std::int32_t kCountdownIdle = -1;  // any negative value is idle

struct StewardessState {
  std::int32_t phase = kAtGate;
  std::int32_t announcementCountdown = kCountdownIdle;
};

// The record itself; tests set it to reach a phase directly.
StewardessState& stewardessState();

}  // namespace kavel::cabin

#endif
