// The heading arithmetic of the tow: the bearing to a route point, the value of a heading order, the
// step of the ordered heading toward a bearing, and the wrap of the ordered heading.
#ifndef KAVEL_TUG_HEADING_H
#define KAVEL_TUG_HEADING_H

#include <cstdint>

#include "tug/route.h"

namespace kavel::tug {

inline constexpr float kWrapBelowZero = 3590.0f;  // 359.0 degrees, not 359.9
inline constexpr float kFullCircle = 3600.0f;     // tenths of a degree

// Degrees clockwise from north, 0..360, from `from` to `target`.
double bearingTo(Position target, Position from);

// The value of the heading order for a heading in tenths of a degree: 182 × 65536 per degree, formed
// in 64 bits (NaN gives 0), of which the low 32 bits are sent.
std::uint32_t headingOrderValue(float tenths);

// A bearing stored as a float and brought into 0..360.
float positiveBearing(double bearing);

// The bearing moved by a full turn to lie within 180 degrees of the heading.
float bearingNearHeading(float bearing, double heading);

// One tenth of a degree toward the bearing, outside the dead band of one degree either side.
float nudgeHeading(float commanded, float bearing, double heading);

// Below 0 becomes 3590, above 3600 becomes 0.
float wrapHeading(float commanded);

}  // namespace kavel::tug

#endif
