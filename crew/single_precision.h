// The altimeter setting as a single-precision instrument holds it. A plain double -> float
// conversion is undefined outside the float range, so the IEEE result is spelled out.
#ifndef KAVEL_CREW_SINGLE_PRECISION_H
#define KAVEL_CREW_SINGLE_PRECISION_H

#include <limits>

namespace kavel::crew {

// Round to nearest, as the hardware does: infinity from halfway past the largest float on.
constexpr float toSinglePrecision(double value) {
  constexpr double kLargest = static_cast<double>(std::numeric_limits<float>::max());
  constexpr double kOverflow = 0x1.ffffffp127;  // halfway between the largest float and 2^128
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  if (value != value) return std::numeric_limits<float>::quiet_NaN();
  if (value >= kOverflow) return kInfinity;
  if (value <= -kOverflow) return -kInfinity;
  if (value > kLargest) return std::numeric_limits<float>::max();
  if (value < -kLargest) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

}  // namespace kavel::crew

#endif
