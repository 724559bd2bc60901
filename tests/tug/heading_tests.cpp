// The heading arithmetic of the tow: bearings, the heading order's value, the step toward a bearing
// and the wrap of the ordered heading.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "tug/heading.h"

namespace kavel::tug {
namespace {

TEST(TugHeading, BearingsClockwiseFromNorth) {
  struct Case {
    Position target;
    double bearing;
  };
  const Position from{0.0f, 0.0f};
  const Case cases[] = {
      {{0.01f, 0.0f}, 0.0},   {{0.0f, 0.01f}, 90.0},   {{-0.01f, 0.0f}, 180.0},
      {{0.0f, -0.01f}, 270.0}, {{0.01f, 0.01f}, 45.0}, {{-0.01f, -0.01f}, 225.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(bearingTo(c.target, from), c.bearing, 1e-4) << c.bearing;
  // East shrinks with the cosine of the mean latitude: at 60 degrees north a degree east is half one north.
  EXPECT_NEAR(bearingTo({60.0f, 0.02f}, {60.0f, 0.0f}), 90.0, 1e-3);
  EXPECT_NEAR(bearingTo({60.01f, 0.02f}, {59.99f, 0.0f}), 26.5651, 1e-2);
  // The same point: atan2(0, 0) is 0.
  EXPECT_EQ(bearingTo(from, from), 0.0);
}

TEST(TugHeading, OrderValueIsFormedIn64BitsAndSendsItsLow32) {
  struct Case {
    float tenths;
    std::uint32_t value;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, 0u},
      {3500.0f, 4174643262u},
      // The float nearest 0.1 is a little above it: 360 degrees give 4293918783, not 182 × 65536 × 360.
      {3600.0f, 4293918783u},
      {-10.0f, 4283039744u},  // -11927552 in 32 bits
      {1e12f, 4029542144u},   // low 32 bits of 1192755212887912192
      {std::nanf(""), 0u},
      {inf, 0xFFFFFFFFu},     // saturates at the largest 64-bit number
      {-inf, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(headingOrderValue(c.tenths), c.value) << c.tenths;
}

TEST(TugHeading, BearingWindowAndNudge) {
  // Bearing 10 against heading 350 lies at 370, so the order turns right; without the window it turns left.
  EXPECT_EQ(bearingNearHeading(10.0f, 350.0), 370.0f);
  EXPECT_EQ(nudgeHeading(3500.0f, bearingNearHeading(10.0f, 350.0), 350.0), 3501.0f);
  EXPECT_EQ(nudgeHeading(3500.0f, 10.0f, 350.0), 3499.0f);
  EXPECT_EQ(bearingNearHeading(350.0f, 10.0), -10.0f);
  EXPECT_EQ(bearingNearHeading(190.0f, 10.0), 190.0f);  // exactly 180 away stays
  // The dead band: within one degree nothing changes.
  struct Case {
    float bearing;
    double heading;
    float commanded;
  };
  const Case cases[] = {{100.0f, 100.0, 50.0f}, {101.0f, 100.0, 50.0f}, {99.0f, 100.0, 50.0f},
                        {101.5f, 100.0, 51.0f}, {98.5f, 100.0, 49.0f}};
  for (const Case& c : cases) EXPECT_EQ(nudgeHeading(50.0f, c.bearing, c.heading), c.commanded) << c.bearing;
  EXPECT_EQ(positiveBearing(-0.5), 359.5f);
}

TEST(TugHeading, WrapKeepsTheOrderWithin0To3600) {
  struct Case {
    float before;
    float after;
  };
  const Case cases[] = {{-1.0f, 3590.0f}, {-0.5f, 3590.0f}, {0.0f, 0.0f},     {3599.0f, 3599.0f},
                        {3600.0f, 3600.0f}, {3601.0f, 0.0f}, {3600.5f, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(wrapHeading(c.before), c.after) << c.before;
  EXPECT_TRUE(std::isnan(wrapHeading(std::nanf(""))));  // and its order sends 0
}

}  // namespace
}  // namespace kavel::tug
