// Whole-number arithmetic of the cockpit logic: truncation of host doubles and integer division as
// the instruments define them, with no undefined behaviour for any input.
#ifndef KAVEL_MODULE_NUMERIC_H
#define KAVEL_MODULE_NUMERIC_H

#include <cstdint>
#include <limits>

namespace kavel {

// Toward zero, saturating at the 32-bit limits; NaN gives 0. The one way a double becomes an int.
constexpr std::int32_t truncateToInt32(double value) {
  if (value != value) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

constexpr std::int64_t truncateToInt64(double value) {
  if (value != value) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// Division truncating toward zero; the remainder carries the dividend's sign. The one quotient that
// does not fit (minimum / -1) saturates, and a zero divisor gives 0 rather than a trap.
constexpr std::int32_t divideTowardZero(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == 0) return 0;
  if (divisor == -1) return dividend == std::numeric_limits<std::int32_t>::min()
                                ? std::numeric_limits<std::int32_t>::max()
                                : -dividend;
  return dividend / divisor;
}

constexpr std::int32_t remainderTowardZero(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == 0 || divisor == -1) return 0;
  return dividend % divisor;
}

}  // namespace kavel

#endif
