// The shortest text and the decimal reading that the WebAssembly build makes without floating-point
// std::to_chars and std::from_chars give the library's own bytes and values: random bit patterns,
// every power of two (where the interval below a number is half as wide as above), the ends of the
// subnormals and of the range, and decimal texts around the limits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

#if defined(__cpp_lib_to_chars)

// Each value goes through two routes that must agree: ours() against library() for number to text,
// readDecimalWithoutCharconv against libraryReading() for text to number. The templates let float
// and double share the same helpers, and fromBits() turns raw generator output into numbers of
// either type. Printing is compared as text, so a lost minus sign on -0.0 shows up as a
// difference. The generators start from constant seeds, so a failing value comes back on the next
// run. All this is built when the library has floating-point std::to_chars; otherwise one skipped
// test stands in.
template <typename Real>
std::string library(Real value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars writes no terminating zero, so the string is cut at end. "?" matches no printed
  // number, so an error here fails the comparison.
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

template <typename Real>
std::string ours(Real value) {
  std::string text;
  appendShortestWithoutCharconv(text, value);
  return text;
}

template <typename Real, typename Bits>
Real fromBits(Bits bits) {
  Real value;
  // Copies sizeof(Real) bytes, so Bits must be at least that wide.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Powers of two, their neighbours, the limits and numbers people write.
std::vector<double> awkwardDoubles() {
  std::vector<double> values{0.0, -0.0, 1.0, 150.0, -1500.0, 0.5, 0.1, 1e21, 1e22, 1e23, 100000.0, 1e-5, 0.001,
                             123456789012345678.0, 5e-324, std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
  // 2^-1074 is the smallest subnormal double and 2^1023 the largest power of two, so ldexp neither
  // underflows nor overflows here.
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY), -power});
  }
  // Repeated multiplication gathers rounding error, so later values may sit slightly off the true
  // power of ten.
  for (double ten = 1e-300; ten < 1e300; ten *= 10.0) values.insert(values.end(), {ten, std::nextafter(ten, 0.0)});
  return values;
}

TEST(WithoutCharconv, ShortestDoublesAsTheLibraryPrintsThem) {
  for (const double value : awkwardDoubles()) ASSERT_EQ(ours(value), library(value)) << library(value);
  std::mt19937_64 random(20060606);
  for (int i = 0; i < 20000; ++i) {
    const double value = fromBits<double>(random());
    // Random bits with all exponent bits set are infinities or NaNs, which have no shortest
    // decimal.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(ours(value), library(value)) << library(value);
  }
  // Short decimals, as scenarios and ramps make them.
  for (int i = 0; i < 20000; ++i) {
    // For example 1234567 / 10^3 gives 1234.567.
    const double value = static_cast<double>(random() % 2000001) / std::pow(10.0, static_cast<double>(random() % 9));
    ASSERT_EQ(ours(value), library(value)) << library(value);
  }
}

TEST(WithoutCharconv, ShortestFloatsAsTheLibraryPrintsThem) {
  for (int exponent = -149; exponent <= 127; ++exponent) {
    const float power = std::ldexp(1.0f, exponent);
    for (const float value : {power, std::nextafter(power, 0.0f), std::nextafter(power, INFINITY)})
      ASSERT_EQ(ours(value), library(value)) << library(value);
  }
  std::mt19937 random(1149597600);
  for (int i = 0; i < 20000; ++i) {
    // The generator's result type may be wider than 32 bits; the cast makes memcpy take exactly
    // the float's four bytes.
    const float value = fromBits<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(ours(value), library(value)) << library(value);
  }
}

std::optional<double> libraryReading(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "1.2.3" succeeds with text left
  // over. Requiring stop == end turns that into a refusal.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

void expectSameReading(const std::string& text) {
  const std::optional<double> expected = libraryReading(text);
  const std::optional<double> got = readDecimalWithoutCharconv(text);
  // This assertion returns on a mismatch, so *got below is read when both sides hold a value.
  ASSERT_EQ(got.has_value(), expected.has_value()) << "'" << text << "'";
  if (expected) {
    // NaN compares unequal to itself, so it is checked by kind.
    ASSERT_TRUE(std::isnan(*expected) ? std::isnan(*got) : sameNumber(*got, *expected)) << text;
  }
}

TEST(WithoutCharconv, DecimalsReadAsTheLibraryReadsThem) {
  for (const char* text : {"0", "-0", "1", "-2.7", "1e300", "1e-400", "5e-324", "2e-324", "3e-324", "1e999",
                           "1.7976931348623157e308", "1.7976931348623159e308", "2.4703282292062328e-324",
                           "2.4703282292062327e-324", "0e999", "0.0000e-999", ".5", "5.", ".", "-", "", "1e", "1e+",
                           "e5", "+1", "--1", "1.2.3", " 1", "1 ", "0x10", "inf", "-INF", "Infinity", "infinit", "nan",
                           "NaN", "nan(123_ab)", "nan(", "nan()", "-nan", "1,5", "00012.500", "1E5", "1e+05"})
    expectSameReading(text);
  std::mt19937_64 random(7600);
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Zero digits are possible here and after the point, so texts such as "-" and "." also turn
    // up.
    const int whole = static_cast<int>(random() % 20);
    for (int d = 0; d < whole; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    if (random() % 2 == 0) {
      text.push_back('.');
      const int fraction = static_cast<int>(random() % 20);
      for (int d = 0; d < fraction; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    }
    // Exponents run from -350 to 349, past both ends of the double range.
    if (random() % 2 == 0) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    expectSameReading(text);
  }
}

#else

// Shows up as skipped, so a run without the comparison is not mistaken for a pass.
TEST(WithoutCharconv, NeedsTheLibrarysCharconvToCompareWith) { GTEST_SKIP() << "no floating-point std::to_chars"; }

#endif

}  // namespace
}  // namespace kavelsim
