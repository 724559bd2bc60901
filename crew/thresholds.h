// The simulator values and switch positions that more than one of the crew's files tests or sets.
#ifndef KAVEL_CREW_THRESHOLDS_H
#define KAVEL_CREW_THRESHOLDS_H

#include <cstdint>

namespace kavel::crew {

// Token 332: 0 is the gear up, above this it is down.
inline constexpr double kGearRetracted = 0.0;
inline constexpr double kGearDownAbove = 15000.0;

// "Fary_svet_L" and "Fary_svet_R": the light is out (the left one must be for the take-off).
inline constexpr std::int32_t kLandingLightExtended = 2;

// A switch the crew sets on or off, and a truncated switch reading "on".
inline constexpr double kOn = 1.0;
inline constexpr double kOff = 0.0;
inline constexpr std::int32_t kSwitchOn = 1;

}  // namespace kavel::crew

#endif
