// The ground model's own sine, cosine and arctangent: exact where the angle is a whole quadrant, and
// as close to the C library's as its last bits allow elsewhere.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "sim/ground/ground_math.h"

namespace kavelsim {
namespace {

constexpr double kPi = 3.141592653589793;

// The distance in units in the last place between two doubles of one sign.
std::int64_t ulps(double a, double b) {
  if (a == b) return 0;
  std::int64_t ia = 0;
  std::int64_t ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  if ((ia < 0) != (ib < 0)) return std::numeric_limits<std::int64_t>::max();
  return ia > ib ? ia - ib : ib - ia;
}

TEST(GroundMath, ExactAtTheQuadrants) {
  const struct {
    double degrees, sine, cosine;
  } cases[] = {{0, 0, 1},   {90, 1, 0},   {180, 0, -1}, {270, -1, 0},   {360, 0, 1},
               {-90, -1, 0}, {450, 1, 0}, {-180, 0, -1}, {720, 0, 1}, {-270, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(sinDegrees(c.degrees), c.sine) << c.degrees;
    EXPECT_EQ(cosDegrees(c.degrees), c.cosine) << c.degrees;
  }
  EXPECT_EQ(atan2Degrees(1.0, 0.0), 90.0);
  EXPECT_EQ(atan2Degrees(0.0, -1.0), 180.0);
  EXPECT_EQ(atan2Degrees(-1.0, 0.0), -90.0);
  EXPECT_EQ(bearingDegrees(0.0, -1.0), 270.0);
}

// Within 45° of zero the C library's argument in radians is as good as ours; farther out its own
// rounding of the radians grows with the angle, so the two are compared on the same reduced angle (a
// quadrant away is the cosine, exactly).
TEST(GroundMath, WithinTwoUlpOfTheCLibrary) {
  std::int64_t worst = 0;
  for (double d = -45.0; d <= 45.0; d += 0.0137) {
    const double x0 = d * kPi / 180.0;
    worst = std::max({worst, ulps(sinDegrees(d), std::sin(x0)), ulps(cosDegrees(d), std::cos(x0))});
    // A quadrant on: sin(r + 90) is cos(r), cos(r + 90) is -sin(r), and so on round the turn, r being
    // the angle less the quadrants (d itself may lose its last bits when 90° is added).
    for (int q = -4; q <= 4; ++q) {
      const double turned = d + 90.0 * q;
      const double x = (turned - 90.0 * q) * kPi / 180.0;
      const int k = ((q % 4) + 4) % 4;
      const double s = k == 0 ? std::sin(x) : k == 1 ? std::cos(x) : k == 2 ? -std::sin(x) : -std::cos(x);
      const double c = k == 0 ? std::cos(x) : k == 1 ? -std::sin(x) : k == 2 ? -std::cos(x) : std::sin(x);
      if (s != 0.0) worst = std::max(worst, ulps(sinDegrees(turned), s));
      if (c != 0.0) worst = std::max(worst, ulps(cosDegrees(turned), c));
    }
  }
  EXPECT_LE(worst, 2);

  std::int64_t arctangent = 0;
  for (double y = -3.0; y <= 3.0; y += 0.0731)
    for (double x = -3.0; x <= 3.0; x += 0.0917)
      arctangent = std::max(arctangent, ulps(atan2Degrees(y, x), std::atan2(y, x) * 180.0 / kPi));
  EXPECT_LE(arctangent, 4);
}

TEST(GroundMath, WrapsAndWhatIsNotFinite) {
  EXPECT_EQ(wrapDegrees(-90.0), 270.0);
  EXPECT_EQ(wrapDegrees(360.0), 0.0);
  EXPECT_EQ(wrapDegrees(725.0), 5.0);
  EXPECT_LT(wrapDegrees(-1e-20), 360.0);
  EXPECT_EQ(wrapHalfTurn(190.0), -170.0);
  EXPECT_EQ(wrapHalfTurn(-180.0), 180.0);
  EXPECT_TRUE(std::isnan(sinDegrees(std::nan(""))));
  EXPECT_TRUE(std::isnan(cosDegrees(INFINITY)));
  EXPECT_TRUE(std::isinf(wrapDegrees(INFINITY)));
  EXPECT_NEAR(sinDegrees(1e300), std::sin(std::fmod(1e300, 360.0) * kPi / 180.0), 1e-12);
}

}  // namespace
}  // namespace kavelsim
