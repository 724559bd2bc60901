// What the flight engineer and the co-pilot do with their own hands when their switches are on.
#ifndef KAVEL_CREW_CREW_ACTIONS_H
#define KAVEL_CREW_CREW_ACTIONS_H

#include <cstdint>

namespace kavel::crew {

// The action sets, by the moment of the flight they belong to.
namespace actions {
inline constexpr std::int32_t kPreparation = 1;     // every call of phase 1
inline constexpr std::int32_t kAfterStart = 2;      // every call of phase 5
inline constexpr std::int32_t kTaxi = 3;            // every call of phase 8
inline constexpr std::int32_t kBeforeTakeoff = 4;   // every call of phase 10
inline constexpr std::int32_t kBrakesHeld = 5;      // phase 10 while the brakes are held
inline constexpr std::int32_t kClimbOut = 6;        // at V2 and at a go-around
inline constexpr std::int32_t kCopilotWatch = 7;    // every call, co-pilot's switch at 1
inline constexpr std::int32_t kApproach = 8;        // every call of phase 16
inline constexpr std::int32_t kFinalApproach = 9;   // every call of phase 18
inline constexpr std::int32_t kAfterLanding = 10;   // every call of phase 19
}  // namespace actions

// Action sets 1 to 10; any other number does nothing. Never changes the phase or the step; only set
// 10 may reload the countdown.
void runCrewActions(std::int32_t set);

}  // namespace kavel::crew

#endif
