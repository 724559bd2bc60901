// The module's one pseudo-random sequence (0..32767), the same on every build and never seeded: the
// cockpit state load takes the first three draws, the gauges draw in the order their logic runs.
#ifndef KAVEL_MODULE_RANDOM_H
#define KAVEL_MODULE_RANDOM_H

#include <cstdint>

namespace kavel {

inline constexpr std::int32_t kRandomMax = 32767;

std::int32_t drawRandom();

// Test builds only: start the sequence again from its first draw.
void resetRandomSequenceForTests();

}  // namespace kavel

#endif
