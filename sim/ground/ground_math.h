// The ground model's trigonometry in degrees, kavelsim's own: the C library's sin, cos and atan2 may
// differ in their last bit between the Windows runtime and glibc, and the native and the Windows build
// must move the aircraft alike. Built from exact operations only (+, -, ×, /, floor, fmod), so every
// build gives the same bits; exact at the quadrants (sin 90° is 1, cos 90° is 0).
#ifndef KAVELSIM_GROUND_MATH_H
#define KAVELSIM_GROUND_MATH_H

#include <cmath>

#include "sim/scenario/ground_setup.h"

namespace kavelsim {

double sinDegrees(double degrees);
double cosDegrees(double degrees);
// Both at once, for the cost of one reduction: exactly sinDegrees and cosDegrees.
void sinCosDegrees(double degrees, double& sine, double& cosine);
// atan2(y, x) in degrees, from -180 to 180.
double atan2Degrees(double y, double x);
// Clockwise from north, 0 to below 360, of a step `north` metres north and `east` metres east.
double bearingDegrees(double north, double east);

// Into 0 (included) to 360; a value that is not finite stays as it is. Inline: the model wraps its
// heading at every step.
inline double wrapDegrees(double degrees) {
  constexpr double kTurn = kDegreesPerTurn;
  if (!(degrees > -kTurn && degrees < kTurn)) {
    if (!std::isfinite(degrees)) return degrees;
    degrees = std::fmod(degrees, kTurn);  // exact
  }
  if (degrees < 0.0) degrees += kTurn;
  if (degrees >= kTurn) degrees -= kTurn;  // a tiny negative angle rounds up to 360
  return degrees;
}

// Token 72 (a fraction of a turn × 2^48), or a difference of two, into -half a turn (included) to half
// a turn, so that a longitude wraps at ±180° and a distance across the date line is the short way round;
// a value that is not finite stays as it is. In range, the very same bits.
inline double wrapLongitudeToken(double token) {
  constexpr double kTurn = kLongitudeTokenTurn;
  constexpr double kHalf = kLongitudeTokenTurn / 2.0;
  if (token >= -kHalf && token < kHalf) return token;
  if (!std::isfinite(token)) return token;
  double shifted = std::fmod(token + kHalf, kTurn);  // exact
  if (shifted < 0.0) shifted += kTurn;
  if (shifted >= kTurn) shifted -= kTurn;
  return shifted - kHalf;
}

// Into -180 to 180 (included); a value that is not finite stays as it is.
inline double wrapHalfTurn(double degrees) {
  const double wrapped = wrapDegrees(degrees);
  return wrapped > kDegreesPerTurn / 2.0 ? wrapped - kDegreesPerTurn : wrapped;
}

}  // namespace kavelsim

#endif
