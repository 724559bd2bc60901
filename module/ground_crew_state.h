// The ground mechanic's request, shared by the crew and the pushback tug: either sets `state` to
// make the mechanic appear, signal or walk away, and the crew's ground-crew update acts on it.
#ifndef KAVEL_MODULE_GROUND_CREW_STATE_H
#define KAVEL_MODULE_GROUND_CREW_STATE_H

#include <cstdint>

namespace kavel {

namespace mechanic {
inline constexpr std::int32_t kAbsent = 0;
inline constexpr std::int32_t kStanding = 1;
inline constexpr std::int32_t kSignal = 2;          // signal once, then stand
inline constexpr std::int32_t kWalkAway = 3;        // walk away, then gone
inline constexpr std::int32_t kSignalThenWalk = 5;  // signal, then walk away
}  // namespace mechanic

struct GroundCrewState {
  std::int32_t state = mechanic::kAbsent;
  std::int32_t timer = 0;  // calls left in the current signal or walk
};

// The one record of the module; the crew and the tug write it, the crew acts on it.
GroundCrewState& groundCrewState();

}  // namespace kavel

#endif
