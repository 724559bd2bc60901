/*
 * Converts whole numbers to and from decimal text, so that what formatStateNumber writes,
 * parseStateNumber reads back unchanged.
 */
#include "persistence/state_text.h"

#include <charconv>
#include <limits>

namespace kavel {
namespace {
constexpr std::int64_t kBeyondInt32 = std::int64_t{1} << 31;  // enough to saturate either way

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::int32_t parseStateNumber(const char* text) {
  if (text == nullptr) return 0;
  while (isBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // Capping after each digit keeps the next multiplication within 64 bits, however long the
    // text, and 2147483648 still lets the lowest negative value through exactly.
    if (magnitude > kBeyondInt32) magnitude = kBeyondInt32;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void formatStateNumber(std::int32_t value, char (&text)[kStateNumberTextSize]) {
  // The last byte is held back because to_chars writes no terminator.
  const std::to_chars_result end = std::to_chars(text, text + kStateNumberTextSize - 1, value);
  *end.ptr = '\0';
}

}  // namespace kavel
