/*
 * Pins the module's number conversions at their limits and the start of its random sequence. The
 * conversions and divisions return a defined value where plain C++ has undefined behaviour: NaN,
 * values out of range, a zero divisor, the minimum divided by -1. The random test needs its reset
 * first, since the draws continue one sequence.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "module/numeric.h"
#include "module/random.h"

namespace kavel {
namespace {

TEST(Truncation, TowardZeroSaturatingAndNanIsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    std::int32_t out;
  };
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in a 32-bit int.
  // -2147483648.9 needs no saturation: dropping its fraction leaves the minimum.
  const Case cases[] = {
      {1.9, 1},           {-0.5, 0},         {2.7, 2},
      {-2.7, -2},         {0.0, 0},          {-0.0, 0},
      {2147483646.9, 2147483646},            {2147483647.0, 2147483647},
      {2147483648.0, 2147483647},            {1e300, 2147483647},
      {inf, 2147483647},  {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1},      {-1e300, -2147483647 - 1},
      {-inf, -2147483647 - 1},               {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(truncateToInt32(c.in), c.out) << c.in;
}

TEST(Truncation, SixtyFourBits) {
  EXPECT_EQ(truncateToInt64(-2.7), -2);
  EXPECT_EQ(truncateToInt64(4294967296.5), 4294967296);
  EXPECT_EQ(truncateToInt64(1e30), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(truncateToInt64(-1e30), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(truncateToInt64(std::nan("")), 0);
}

TEST(IntegerDivision, TruncatesAndRemainderKeepsDividendSign) {
  EXPECT_EQ(divideTowardZero(-375, 100), -3);
  EXPECT_EQ(remainderTowardZero(-375, 10), -5);
  // Takes the middle digit: -375 / 10 gives -37, whose remainder by 10 is -7.
  EXPECT_EQ(remainderTowardZero(divideTowardZero(-375, 10), 10), -7);
  EXPECT_EQ(divideTowardZero(86, 8), 10);
  EXPECT_EQ(divideTowardZero(-3, 10), 0);
  // The true quotient is 2147483648, one above the maximum.
  EXPECT_EQ(divideTowardZero(std::numeric_limits<std::int32_t>::min(), -1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(remainderTowardZero(std::numeric_limits<std::int32_t>::min(), -1), 0);
  EXPECT_EQ(divideTowardZero(5, 0), 0);
}

TEST(RandomSequence, FirstDrawsAndReset) {
  resetRandomSequenceForTests();
  EXPECT_EQ(drawRandom(), 16838);
  EXPECT_EQ(drawRandom(), 5758);
  EXPECT_EQ(drawRandom(), 10113);
  EXPECT_EQ(drawRandom(), 17515);
  resetRandomSequenceForTests();
  EXPECT_EQ(drawRandom(), 16838);
}

}  // namespace
}  // namespace kavel
