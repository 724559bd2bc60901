// Numbers as scenarios write them and as the trace prints them.
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/scenario/clock.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// These tests pin the conversions between numbers and text: doubles, integers, hex offsets, hex
// bytes and UTC clock times. Formatting and parsing are checked against each other, against the
// C++ library and against fixed texts, so a change to one side that the other does not follow
// shows up here. The cases gather at the edges: signed zeros, NaN, infinities, the limits of
// 64-bit integers and the calendar's leap days. The two constants below serve the tables and the
// truncation checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 1.0 / 3.0 needs sixteen digits to read back, 0.1 just one. The sign of a zero is kept, while
// both signs of NaN print as "nan".
TEST(FormatNumber, ShortestFormThatReadsBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {150.0, "150"},           {-1500.0, "-1500"},     {0.5, "0.5"},         {1e300, "1e+300"},
      {0.0, "0"},               {-0.0, "-0"},           {kInf, "inf"},        {-kInf, "-inf"},
      {kNaN, "nan"},            {-kNaN, "nan"},         {0.1, "0.1"},         {1.0 / 3.0, "0.3333333333333333"},
      {7600.0, "7600"},         {4294967295.0, "4294967295"}, {1e21, "1e+21"}, {5e-324, "5e-324"},
      {2.4995625765491038e-08, "2.4995625765491038e-08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
    // NaN is left out of the round trip: its sign is dropped in the text, and it does not compare
    // equal to itself.
    if (!std::isnan(c.value)) {
      const auto back = parseNumber(formatNumber(c.value));
      ASSERT_TRUE(back.has_value()) << c.text;
      // A plain == takes 0 and -0 for equal, so it could not notice a lost sign.
      EXPECT_TRUE(sameNumber(*back, c.value)) << c.text;
    }
  }
}

// Whole numbers take a quicker way than the C++ library's shortest form: it must give the same
// characters, digits or exponent, wherever the two forms trade places.
TEST(FormatNumber, WholeNumbersAsTheLibraryWritesThem) {
  // to_chars without a format picks the shorter of the plain and exponent forms, plain on a tie:
  // 10000 stays "10000", but 100000 becomes "1e+05". It writes no terminator, so the string is
  // built from the two pointers.
  const auto library = [](double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
  };
  std::vector<double> values;
  // This stretch includes 100000, 200000 and 300000, which take the exponent form, while their
  // neighbours such as 100001 stay plain.
  for (int n = 0; n <= 300000; ++n) values.push_back(n);
  // Powers run from 1 to 1e16, all exact as doubles. The nudges step off the round number, where
  // trailing zeros vanish and the plain form wins; for the largest products the nudge is lost in
  // rounding, which merely repeats a value.
  for (double power = 1.0; power < 1e17; power *= 10.0)
    for (const double digits : {1.0, 2.0, 12.0, 99.0, 101.0, 123.0, 1200.0, 12345.0, 9007.0})
      for (const double nudge : {-1.0, 0.0, 1.0}) values.push_back(digits * power + nudge);
  // The edge of exact whole numbers, 2^53: one below it, the number itself, and a literal that has
  // no double of its own and rounds back to 2^53.
  values.push_back(9007199254740991.0);
  values.push_back(9007199254740992.0);
  values.push_back(9007199254740993.0);
  for (const double value : values) {
    EXPECT_EQ(formatNumber(value), library(value)) << value;
    // For 0 this also checks "-0", which a route through an integer type would lose.
    EXPECT_EQ(formatNumber(-value), library(-value)) << -value;
  }
}

// The smallest 64-bit value is listed because its magnitude does not fit the signed type, so
// simply negating it would overflow.
TEST(FormatNumber, IntegersToTheirLimits) {
  const std::int64_t values[] = {0, 1, 9, 10, 99, 100, 101, 999999, 1000000, -1, -10, -100,
                                 std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t value : values) {
    std::string text;
    appendInteger(text, value);
    EXPECT_EQ(text, std::to_string(value));
  }
  // The digits are counted from the bit length: each side of every power of ten and of two.
  std::vector<std::int64_t> edges;
  // 999 and 1000 both have ten bits but differ in digits, so the bit length alone cannot settle
  // the count. The bound of max / 10 keeps `power * 10` from overflowing; the last power is 1e17.
  for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10)
    for (const std::int64_t near : {power - 1, power, power + 1, power * 10 - 1}) edges.push_back(near);
  // Bit 62 is the highest that can be set without touching the sign.
  for (int bit = 0; bit < 63; ++bit)
    for (const std::int64_t near : {(std::int64_t{1} << bit) - 1, std::int64_t{1} << bit}) edges.push_back(near);
  for (const std::int64_t edge : edges) {
    // Negation cannot overflow here, since the largest edge is 2^62.
    for (const std::int64_t value : {edge, -edge}) {
      std::string text;
      appendInteger(text, value);
      EXPECT_EQ(text, std::to_string(value));
    }
  }
}

// Leading zeros do not mean octal: "007" is 7. A sign may stand before hex digits, and a decimal
// point needs digits on one side only.
TEST(ParseNumber, DecimalHexAndSpecialValues) {
  const struct {
    const char* text;
    double value;
  } good[] = {
      {"0", 0.0},   {"-2.7", -2.7},       {"+3", 3.0},      {"1e300", 1e300},  {"1E-3", 0.001},
      {".5", 0.5},  {"5.", 5.0},          {"0x10", 16.0},   {"0XfF", 255.0},   {"-0x10", -16.0},
      {"inf", kInf}, {"-inf", -kInf},     {"0x19980005", 429391877.0}, {"0xFADE000D", 4208853005.0},
      {"007", 7.0},  {"-0", -0.0},
  };
  for (const auto& c : good) {
    const auto value = parseNumber(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_TRUE(sameNumber(*value, c.value)) << c.text;
  }
  EXPECT_TRUE(std::isnan(*parseNumber("nan")));
  // Values too large for a double are refused instead of turning into infinity. The special words
  // are lower case only, although `0X` and `1E-3` pass in capitals.
  for (const char* bad : {"", "-", "+", ".", "1.2.3", "1e", "1e+", "0x", "0xg", "--1", "1,5", "12abc", "1e400",
                          "-1e400", "NaN", "Inf", "infinity", " 1", "1 ", "0x1p3", "0x10000000000000000", "e5"}) {
    EXPECT_FALSE(parseNumber(bad).has_value()) << "'" << bad << "'";
  }
}

// Both limits are inclusive: -1 passes with a lower limit of -1, and 4294967296 fails by one.
// "1e3" is refused although its value is whole.
TEST(ParseInteger, WholeNumbersWithinLimits) {
  EXPECT_EQ(parseInteger("66526", 0, 4294967295), 66526);
  EXPECT_EQ(parseInteger("0x7B80", 0, 65535), 0x7B80);
  EXPECT_EQ(parseInteger("-1", -1, 1), -1);
  EXPECT_EQ(parseInteger("-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0),
            std::numeric_limits<std::int64_t>::min());
  for (const char* bad : {"", "1.5", "1e3", "-", "0x", "4294967296", "99999999999999999999", "nan", "12a"})
    EXPECT_FALSE(parseInteger(bad, 0, 4294967295).has_value()) << bad;
  EXPECT_FALSE(parseInteger("-1", 0, 10).has_value());
  // This is 2^63, one above the largest signed value; it must be refused, not wrapped to a
  // negative number.
  EXPECT_FALSE(parseInteger("9223372036854775808", 0, std::numeric_limits<std::int64_t>::max()).has_value());
}

// Offsets are padded to at least four digits, and longer ones are not cut.
TEST(FormatHex, OffsetsAndBytes) {
  EXPECT_EQ(formatOffset(0x282C), "0x282C");
  EXPECT_EQ(formatOffset(0x10), "0x0010");
  EXPECT_EQ(formatOffset(0), "0x0000");
  EXPECT_EQ(formatOffset(0x12345), "0x12345");
  // The length is given because the first byte is zero, where a plain C string would end.
  EXPECT_EQ(formatHexBytes(std::string("\x00\x4C\x04\xFF", 4)), "004C04FF");
  EXPECT_EQ(parseHexBytes("004c04FF"), std::string("\x00\x4C\x04\xFF", 4));
  EXPECT_EQ(parseHexBytes(""), std::string());
  // Two digits make a byte, so a lone digit is refused.
  EXPECT_FALSE(parseHexBytes("0").has_value());
  EXPECT_FALSE(parseHexBytes("0g").has_value());
}

// Converting an out-of-range double to an integer is undefined in C++, hence the defined results
// at the limits. Rounding goes towards zero: -2.7 gives -2, not -3.
TEST(Truncation, SaturatesAndNaNGivesZero) {
  EXPECT_EQ(truncateToInt32(1.9), 1);
  EXPECT_EQ(truncateToInt32(-0.5), 0);
  EXPECT_EQ(truncateToInt32(-2.7), -2);
  EXPECT_EQ(truncateToInt32(kNaN), 0);
  EXPECT_EQ(truncateToInt32(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(truncateToInt32(-kInf), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(truncateToInt64(kInf), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(truncateToInt64(-1e300), std::numeric_limits<std::int64_t>::min());
}

// Parsed times are milliseconds since 1970. The zone letter, two-digit fields and a real calendar
// date are required, so February 29 passes in 2024 but not in 2006.
TEST(Clock, ParsesUtcTimesAndAdvancesByTicks) {
  const auto start = parseClock("2006-06-06T12:40Z");
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(*start, 1149597600000);
  EXPECT_EQ(parseClock("2000-01-01T00:00Z"), 946684800000);
  EXPECT_EQ(parseClock("2024-02-29T23:59:59Z"), 1709251199000);
  for (const char* bad : {"2006-06-06", "2006-06-06T12:40", "2006-13-01T00:00Z", "2006-02-29T00:00Z",
                          "2006-06-06T24:00Z", "2006-06-06T12:60Z", "1600-01-01T00:00Z", "2006-6-06T12:40Z",
                          "2006-06-06T12:40:60Z", "now"})
    EXPECT_FALSE(parseClock(bad).has_value()) << bad;

  const ScenarioClock clock{*start, 18.0};
  const kavel::platform::UtcTime t0 = clock.at(0);
  EXPECT_EQ(t0.year, 2006);
  EXPECT_EQ(t0.month, 6);
  EXPECT_EQ(t0.day, 6);
  EXPECT_EQ(t0.dayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(t0.hour, 12);
  EXPECT_EQ(t0.minute, 40);
  EXPECT_EQ(clock.at(1).milliseconds, 55);  // 1000 / 18, rounded down
  // 777600 ticks at 18 per second are 43200 s. Adding up the rounded 55 ms per tick would fall
  // over seven minutes short, so the time has to come from the tick count as a whole.
  const kavel::platform::UtcTime later = clock.at(18 * 3600 * 12);  // twelve hours on: the next day
  EXPECT_EQ(later.day, 7);
  EXPECT_EQ(later.hour, 0);
  EXPECT_EQ(later.minute, 40);
  EXPECT_EQ(later.dayOfWeek, 3);
  // 2000 is a leap year because it divides by 400, unlike other century years.
  const kavel::platform::UtcTime leap = toUtcTime(*parseClock("2000-02-29T06:00Z"));
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
}

}  // namespace
}  // namespace kavelsim
