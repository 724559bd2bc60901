// The transponder bridge's record: which side of the mode selector's crossing it last saw.
#ifndef KAVEL_SYSTEMS_SQUAWK_STATE_H
#define KAVEL_SYSTEMS_SQUAWK_STATE_H

#include <cstdint>

namespace kavel::systems {

struct SquawkState {
  std::int32_t modeLatch = 0;  // 1 while the mode last seen was 2 or more
};

// The record itself; tests set it to reach a state directly.
SquawkState& squawkState();

}  // namespace kavel::systems

#endif
