/*
 * Works out a flat-earth bearing and creeps an ordered heading toward it. Bearings and aircraft
 * headings are in degrees, ordered headings in tenths. Nothing is remembered here, so the caller
 * carries the ordered heading from call to call.
 */
#include "tug/heading.h"

#include <cmath>

#include "module/numeric.h"

namespace kavel::tug {
namespace {

constexpr float kPi = 3.1415927410125732f;            // 4 × atan2(1, 1), as a float
constexpr float kTurnsPerDegree = 0.0027777778f;      // 1 / 360, as a float
constexpr double kKilometresPerDegreeEast = 111.12;
constexpr double kMinutesPerDegree = 60.0;
constexpr double kKilometresPerMinute = 1.852;
constexpr double kHalfTurn = 180.0;
constexpr double kTurn = 360.0;
constexpr float kTenth = 0.1f;                        // a tenth, as the float nearest to it
constexpr double kOrderPerDegree = 11927552.0;        // 182 × 65536
constexpr double kDeadBand = 1.0;                     // degrees
constexpr float kStep = 1.0f;                         // tenths of a degree

}  // namespace

double bearingTo(Position target, Position from) {
  const double targetLatitude = static_cast<double>(target.latitude);
  const double fromLatitude = static_cast<double>(from.latitude);
  // Dividing the sum by 360 averages and converts to radians at once: 55 and 57 give 56 degrees.
  const double meanLatitude =
      (targetLatitude + fromLatitude) * static_cast<double>(kPi) * static_cast<double>(kTurnsPerDegree);
  const double east = std::cos(meanLatitude) *
                      (static_cast<double>(target.longitude) - static_cast<double>(from.longitude)) *
                      kKilometresPerDegreeEast;
  const double north = (targetLatitude - fromLatitude) * kMinutesPerDegree * kKilometresPerMinute;
  // East comes first so that angles run clockwise from north; due west gives -90, then 270.
  double bearing = std::atan2(east, north) * kHalfTurn / static_cast<double>(kPi);
  if (bearing < 0.0) bearing += kTurn;
  return bearing;
}

std::uint32_t headingOrderValue(float tenths) {
  const double order = static_cast<double>(tenths) * static_cast<double>(kTenth) * kOrderPerDegree;
  // Going through 64 bits lets a negative heading wrap: -1 tenth becomes 4293774541.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncateToInt64(order)));
}

float positiveBearing(double bearing) {
  float stored = static_cast<float>(bearing);
  if (stored < 0.0f) stored = static_cast<float>(static_cast<double>(stored) + kTurn);
  return stored;
}

float bearingNearHeading(float bearing, double heading) {
  const double b = static_cast<double>(bearing);
  // Bearing 350 with heading 10 becomes -10, so the nudge goes left, the short way.
  if (b > heading + kHalfTurn) return static_cast<float>(b - kTurn);
  if (b < heading - kHalfTurn) return static_cast<float>(b + kTurn);
  return bearing;
}

float nudgeHeading(float commanded, float bearing, double heading) {
  const double b = static_cast<double>(bearing);
  // Compares with the aircraft's heading, not the ordered one, so the order keeps moving until the
  // aircraft has turned.
  if (b + kDeadBand < heading) commanded -= kStep;
  if (b - kDeadBand > heading) commanded += kStep;
  return commanded;
}

float wrapHeading(float commanded) {
  if (commanded < 0.0f) return kWrapBelowZero;
  // Exactly 3600 is kept.
  if (commanded > kFullCircle) return 0.0f;
  return commanded;
}

}  // namespace kavel::tug
