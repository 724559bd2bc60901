// The values a ramp sets: the straight line between its ends, exactly its end at B, and never NaN
// unless an end is NaN, however far apart or infinite the ends are.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sim/host/simulation.h"

namespace kavelsim {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Ramp, FollowsTheLineBetweenItsEndsWithoutNaN) {
  const struct {
    double from;
    double to;
    std::int64_t tick;  // of a ramp over ticks 0..10
    double expected;
  } cases[] = {
      {0, 3000, 0, 0},          {0, 3000, 5, 1500},       {0, 3000, 10, 3000},     {0, 3000, 3, 900},
      {0, kInf, 0, 0},          {0, kInf, 1, kInf},       {0, kInf, 10, kInf},
      {kInf, 5, 0, kInf},       {kInf, 5, 9, kInf},       {kInf, 5, 10, 5},
      {-kInf, kInf, 0, -kInf},  {-kInf, kInf, 4, -kInf},  {-kInf, kInf, 5, kInf},  {-kInf, kInf, 10, kInf},
      {kInf, kInf, 0, kInf},    {kInf, kInf, 5, kInf},    {-kInf, -kInf, 5, -kInf},
      {-1e308, 1e308, 0, -1e308}, {-1e308, 1e308, 5, 0},  {-1e308, 1e308, 10, 1e308},
      {1e308, -1e308, 1, 8e307},
  };
  for (const auto& c : cases) {
    Action ramp;
    ramp.kind = Action::Kind::RampToken;
    ramp.ticks = TickRange{0, 10};
    ramp.value = c.from;
    ramp.to = c.to;
    const double value = rampValue(ramp, c.tick);
    EXPECT_FALSE(std::isnan(value)) << c.from << " -> " << c.to << " at " << c.tick;
    EXPECT_DOUBLE_EQ(value, c.expected) << c.from << " -> " << c.to << " at " << c.tick;
  }
}

TEST(Ramp, ANaNEndGivesNaNUntilTheEnd) {
  Action ramp;
  ramp.ticks = TickRange{100, 200};
  ramp.value = kNaN;
  ramp.to = 1;
  EXPECT_TRUE(std::isnan(rampValue(ramp, 150)));
  EXPECT_EQ(rampValue(ramp, 200), 1);
  ramp.value = 1;
  ramp.to = kNaN;
  EXPECT_TRUE(std::isnan(rampValue(ramp, 100)));
  // A ramp of one tick is its end.
  ramp.ticks = TickRange{7, 7};
  ramp.to = 4;
  EXPECT_EQ(rampValue(ramp, 7), 4);
}

}  // namespace
}  // namespace kavelsim
