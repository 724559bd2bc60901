// The key events that move the simulator's tug.
#ifndef KAVEL_TUG_KEY_EVENTS_H
#define KAVEL_TUG_KEY_EVENTS_H

#include <cstdint>

namespace kavel::tug::key {

inline constexpr std::uint32_t kTugHeading = 66498;  // value: the heading order
inline constexpr std::uint32_t kTowForward = 66499;  // value 5
inline constexpr std::uint32_t kTowForwardValue = 5;
inline constexpr std::uint32_t kPushBack = 66483;    // starts, and before a turn and at its end toggles, the push
inline constexpr std::uint32_t kTurnLeft = 65538;
inline constexpr std::uint32_t kTurnRight = 65539;
inline constexpr std::uint32_t kTugStop = 66533;

}  // namespace kavel::tug::key

#endif
