// The cockpit state file's number reader on any text a value can hold: it agrees with the C
// library's decimal reader clamped to 32 bits, and what it reads is written back as it reads.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "persistence/state_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kavel::fuzz::require;

std::int32_t clampedStrtoll(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);  // saturates at 64 bits
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader sees the text up to its terminator, as a profile read leaves it.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int32_t value = kavel::parseStateNumber(text.c_str());
  require(value == clampedStrtoll(text.c_str()), "the number reads as the C library reads it, clamped");

  char written[kavel::kStateNumberTextSize];
  kavel::formatStateNumber(value, written);
  require(kavel::parseStateNumber(written) == value, "a number written reads back");
  return 0;
}
