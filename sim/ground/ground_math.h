// The ground model's trigonometry in degrees, kavelsim's own: the C library's sin, cos and atan2 may
// differ in their last bit between the Windows runtime and glibc, and the native and the Windows build
// must move the aircraft alike. Built from exact operations only (+, -, ×, /, floor, fmod), so every
// build gives the same bits; exact at the quadrants (sin 90° is 1, cos 90° is 0).
#ifndef KAVELSIM_GROUND_MATH_H
#define KAVELSIM_GROUND_MATH_H

namespace kavelsim {

double sinDegrees(double degrees);
double cosDegrees(double degrees);
// atan2(y, x) in degrees, from -180 to 180.
double atan2Degrees(double y, double x);
// Clockwise from north, 0 to below 360, of a step `north` metres north and `east` metres east.
double bearingDegrees(double north, double east);

// Into 0 (included) to 360; a value that is not finite stays as it is.
double wrapDegrees(double degrees);
// Into -180 to 180 (included); a value that is not finite stays as it is.
double wrapHalfTurn(double degrees);

}  // namespace kavelsim

#endif
