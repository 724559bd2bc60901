#include "module/random.h"

namespace kavel {
namespace {
// The C standard's sample generator, kept in unsigned 32-bit arithmetic so it wraps the same way on
// the 32-bit and the 64-bit builds.
std::uint32_t randomState = 1;
constexpr std::uint32_t kMultiplier = 1103515245u;
constexpr std::uint32_t kIncrement = 12345u;
}  // namespace

std::int32_t drawRandom() {
  randomState = randomState * kMultiplier + kIncrement;
  return static_cast<std::int32_t>((randomState / 65536u) % 32768u);
}

void resetRandomSequenceForTests() { randomState = 1; }

}  // namespace kavel
