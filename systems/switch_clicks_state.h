// The "Sound" gauge's record: whether the first update has taken the three switches' starting
// positions, and the position last accounted for of each.
#ifndef KAVEL_SYSTEMS_SWITCH_CLICKS_STATE_H
#define KAVEL_SYSTEMS_SWITCH_CLICKS_STATE_H

#include <cstdint>

namespace kavel::systems {

inline constexpr int kWatchedSwitches = 3;

struct SwitchClicksState {
  std::int32_t primed = 0;
  std::int32_t lastPosition[kWatchedSwitches] = {0, 0, 0};
};

// The record itself; tests set it to reach a state directly.
SwitchClicksState& switchClicksState();

}  // namespace kavel::systems

#endif
