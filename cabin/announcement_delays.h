// The stewardess's pauses before an announcement, in gauge calls, from one draw of the module's random
// sequence (0..32767).
#ifndef KAVEL_CABIN_ANNOUNCEMENT_DELAYS_H
#define KAVEL_CABIN_ANNOUNCEMENT_DELAYS_H

#include <cstdint>

#include "module/numeric.h"

namespace kavel::cabin {

inline constexpr std::int32_t kShortDelayBase = 1000;
inline constexpr std::int32_t kShortDelaySpread = 4000;  // 1000..4999 calls
inline constexpr std::int32_t kLongDelayBase = 2000;
inline constexpr std::int32_t kLongDelaySpread = 5000;   // 2000..6999 calls, before st_info only

constexpr std::int32_t shortDelay(std::int32_t draw) {
  return kShortDelayBase + remainderTowardZero(draw, kShortDelaySpread);
}

constexpr std::int32_t longDelay(std::int32_t draw) {
  return kLongDelayBase + remainderTowardZero(draw, kLongDelaySpread);
}

}  // namespace kavel::cabin

#endif
