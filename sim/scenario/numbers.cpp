/*
 * Turns numbers, integers, offsets and raw bytes into text and back. The write functions fill a
 * buffer the caller provides, add no closing zero and return the position after the last
 * character; the append and format functions wrap them for strings. The parse functions check the
 * grammar themselves and return an empty optional for text they refuse. Shortest decimal output
 * and decimal reading use <charconv> where the library has it for floating point, and otherwise a
 * version built on snprintf and strtod that aims at the same text and values.
 */
#include "sim/scenario/numbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace kavelsim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Compared directly, so neither the locale nor a negative char matters, as they could with
// std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes both cases; -1 means no hex digit, which callers test with `< 0`.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Looks at the prefix only: "0x" alone passes, so callers have to deal with an empty rest.
bool hasHexPrefix(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Digits after "0x"; fails when empty, not hex, or beyond 64 bits.
std::optional<std::uint64_t> parseHexMagnitude(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = hexValue(c);
    if (digit < 0) return std::nullopt;
    // Tested before the shift, which would push the top four bits out. Sixteen F digits fit and a
    // seventeenth digit is refused, while leading zeros may go on without limit.
    if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

// digits [ "." digits ] [ (e|E) [sign] digits ], at least one digit before the exponent.
bool isDecimalGrammar(std::string_view text) {
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  // Either side of the point may be empty: "5." and ".5" pass, "." does not.
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    // An exponent sign or letter needs digits after it, so "1e" and "1e+" fail.
    if (exponentDigits == 0) return false;
  }
  // Anything left over, as in "12ab", makes the whole text no number.
  return i == text.size();
}

}  // namespace

// The named values are matched exactly, so "NaN" and "+nan" are refused. A sign is taken off
// before the rest is read, which lets it stand before hex as well and allows a plus that
// std::from_chars would reject.
std::optional<double> parseNumber(std::string_view text) {
  if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (text == "inf" || text == "+inf") return std::numeric_limits<double>::infinity();
  if (text == "-inf") return -std::numeric_limits<double>::infinity();
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (hasHexPrefix(body)) {
    const auto magnitude = parseHexMagnitude(body.substr(2));
    if (!magnitude) return std::nullopt;
    // Magnitudes above 2^53 may round to a nearby double here.
    const double value = static_cast<double>(*magnitude);
    return negative ? -value : value;
  }
  // The grammar is checked first because readDecimal also accepts words such as "infinity", which
  // are not allowed in this form.
  if (!isDecimalGrammar(body)) return std::nullopt;
  const std::optional<double> value = readDecimal(body);
  // Well-formed text can still fail here when its value is outside the range of a double, as
  // "1e999" is.
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

// Judges the form, not the value: "1e999" has the shape of a number though parseNumber refuses it.
// The words nan and inf do not have it.
bool hasNumberShape(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (hasHexPrefix(text)) {
    // A bare "0x" has no digits, and the loop below would let it through.
    if (text.size() == 2) return false;
    for (const char c : text.substr(2))
      if (hexValue(c) < 0) return false;
    return true;
  }
  return isDecimalGrammar(text);
}

// The sign is optional for decimal and hex alike, so "-0x10" is -16. Malformed text and a value
// outside the limits give the same empty result, so a caller cannot tell them apart.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t minimum, std::int64_t maximum) {
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  if (hasHexPrefix(body)) {
    const auto parsed = parseHexMagnitude(body.substr(2));
    if (!parsed) return std::nullopt;
    magnitude = *parsed;
  } else {
    // Only the decimal branch needs this; parseHexMagnitude refuses empty digits itself.
    if (body.empty()) return std::nullopt;
    for (const char c : body) {
      if (!isDigit(c)) return std::nullopt;
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Tested before multiplying, since unsigned overflow would wrap unnoticed. At
      // 1844674407370955161 a next digit of 5 still fits in 64 bits, a 6 does not.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
  }
  // Both limits fit in an int64; compare magnitudes without overflowing.
  constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::int64_t value = 0;
  if (negative) {
    // The negative side reaches one further than the positive. That lowest value, magnitude 2^63,
    // is given directly because the magnitude does not fit in an int64 to be negated.
    if (magnitude > kInt64Max + 1) return std::nullopt;
    value = magnitude == kInt64Max + 1 ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kInt64Max) return std::nullopt;
    value = static_cast<std::int64_t>(magnitude);
  }
  // Both limits are included.
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

void appendNumber(std::string& out, double value) {
  char buffer[kNumberRoom];
  out.append(buffer, writeNumber(buffer, value));
}

namespace {

// A number's significant digits and the power of ten of the first: digits "15", exponent 2 is 150.
struct Decimal {
  // 17 for a double: enough digits for any finite value to read back exactly.
  static constexpr int kMostDigits = std::numeric_limits<double>::max_digits10;
  char digits[kMostDigits + 1] = {};
  int count = 0;
  int exponent = 0;
};

// printf's "%.*e" of the magnitude with `count` digits, correctly rounded.
Decimal roundedTo(double magnitude, int count) {
  char text[Decimal::kMostDigits + 16];
  // One digit stands before the point, so the precision is count - 1. For 150 and two digits the
  // text is "1.5e+02", which becomes digits "15" and exponent 2.
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  Decimal decimal;
  const char* c = text;
  for (; *c != 'e'; ++c)
    if (isDigit(*c)) decimal.digits[decimal.count++] = *c;
  decimal.exponent = std::atoi(c + 1);
  return decimal;
}

// The next decimal of as many digits above (step 1) or below (step -1).
Decimal neighbour(Decimal decimal, int step) {
  // Counts like an odometer from the last digit: a digit that wraps carries or borrows to its
  // left. 199 up gives 200, and 200 down gives 199.
  int i = decimal.count - 1;
  const char wrapFrom = step > 0 ? '9' : '0';
  const char wrapTo = step > 0 ? '0' : '9';
  while (i >= 0 && decimal.digits[i] == wrapFrom) decimal.digits[i--] = wrapTo;
  // The index runs below 0 only when every digit was 9 on the way up; on the way down the leading
  // digit is not 0 and stops it.
  if (i >= 0) {
    decimal.digits[i] = static_cast<char>(decimal.digits[i] + step);
    // A leading 0 appears only when a 1 followed by zeros, or a lone 1, steps down. The number
    // then loses a place, which the nines and the lower exponent below make good.
    if (decimal.digits[0] != '0') return decimal;
    // 1.00e6 less one step is 9.99e5.
    for (int j = 0; j < decimal.count; ++j) decimal.digits[j] = '9';
    --decimal.exponent;
    return decimal;
  }
  // 9.99e5 and one step more is 1.00e6.
  decimal.digits[0] = '1';
  for (int j = 1; j < decimal.count; ++j) decimal.digits[j] = '0';
  ++decimal.exponent;
  return decimal;
}

template <typename Real>
bool readsBackAs(const Decimal& decimal, Real magnitude) {
  char text[Decimal::kMostDigits + 16];
  // A single digit gives text such as "1.e5", which strtod and strtof accept. The digits must end
  // in a zero character for %s.
  std::snprintf(text, sizeof text, "%c.%se%d", decimal.digits[0], decimal.digits + 1, decimal.exponent);
  // A float is read by strtof, at its own precision; reading a double and comparing would reject
  // short digits that do identify the float.
  if constexpr (std::is_same_v<Real, float>) {
    return std::strtof(text, nullptr) == magnitude;
  } else {
    return std::strtod(text, nullptr) == magnitude;
  }
}

// The fewest digits that read back: the correctly rounded ones, or, where a power of two's narrower
// interval below leaves them just outside it, the next decimal above (the one nearer among those that
// read back, as std::to_chars chooses).
template <typename Real>
Decimal shortestDigits(Real magnitude) {
  constexpr int kMost = std::numeric_limits<Real>::max_digits10;
  Decimal found;
  // Counting up makes the first hit the shortest. The last round uses max_digits10 digits, whose
  // correctly rounded form reads back, so the loop does not end without a match.
  for (int count = 1; count <= kMost; ++count) {
    found = roundedTo(static_cast<double>(magnitude), count);
    if (readsBackAs(found, magnitude)) break;
    // The upper neighbour is tried before the lower one, so it wins if both read back.
    const Decimal above = neighbour(found, 1);
    if (readsBackAs(above, magnitude)) {
      found = above;
      break;
    }
    const Decimal below = neighbour(found, -1);
    if (readsBackAs(below, magnitude)) {
      found = below;
      break;
    }
  }
  while (found.count > 1 && found.digits[found.count - 1] == '0') --found.count;
  // Trimming zeros only lowers the count, so the end mark has to move with it.
  found.digits[found.count] = '\0';
  return found;
}

// A whole number in the fixed form shows all its digits, as std::to_chars does, not the shortest
// digits padded with zeros: 2^55 is 36028797018963968, not 36028797018963970. Below 2^53 the two agree.
void appendLaidOut(std::string& out, const Decimal& decimal, double magnitude) {
  const int count = decimal.count;
  const int exponent = decimal.exponent;
  const int absolute = exponent < 0 ? -exponent : exponent;
  // The exponent is written with at least two digits, as in "e+05".
  const int exponentDigits = absolute < 10 ? 2 : absolute < 100 ? 2 : 3;
  // The 2 is for the "e" and its sign; a point is counted only when a second digit follows it.
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
  // Three layouts: a whole number, a point among the digits, and leading zeros after "0.". Digits
  // "15" with exponent -3 need 2 + 1 + 3 = 6 characters, "0.0015".
  const int fixedLength = exponent >= count - 1 ? exponent + 1
                          : exponent >= 0     ? count + 1
                                              : count + 1 - exponent;
  const std::string_view digits(decimal.digits, static_cast<std::size_t>(count));
  // A tie goes to the fixed form: 10000 is as long as "1e+04" and stays 10000, while 100000
  // becomes "1e+05".
  if (fixedLength <= scientificLength) {
    if (exponent >= count - 1) {
      char whole[Decimal::kMostDigits + 16];  // the fixed form is chosen up to 21 digits
      const int length = std::snprintf(whole, sizeof whole, "%.0f", magnitude);
      out.append(whole, static_cast<std::size_t>(length > 0 ? length : 0));
    } else if (exponent >= 0) {
      // With digits "1234" and exponent 1, two digits go before the point: "12.34".
      const auto whole = static_cast<std::size_t>(exponent + 1);
      out.append(digits.substr(0, whole)).append(".").append(digits.substr(whole));
    } else {
      // Exponent -3 puts two zeros between the point and the first digit.
      out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    }
    return;
  }
  out.push_back(digits[0]);
  if (count > 1) out.append(".").append(digits.substr(1));
  out.append(exponent < 0 ? "e-" : "e+");
  if (absolute < 10) out.push_back('0');
  appendInteger(out, absolute);
}

template <typename Real>
void appendShortestOf(std::string& out, Real value) {
  // signbit also sees the sign of a negative zero, so -0.0 is written "-0".
  if (std::signbit(value)) out.push_back('-');
  const Real magnitude = std::fabs(value);
  if (magnitude == 0) {
    out.push_back('0');
    return;
  }
  appendLaidOut(out, shortestDigits(magnitude), static_cast<double>(magnitude));
}

// Only `text` is folded, so `lower` must be given in lower case. Only ASCII letters are folded.
bool equalsWithoutCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i]) != lower[i]) return false;
  return true;
}

// nan( followed by letters, digits and underscores, then ).
bool isNanWithPayload(std::string_view text) {
  // Five characters are the least, "nan()", whose payload is empty.
  if (text.size() < 5 || !equalsWithoutCase(text.substr(0, 4), "nan(") || text.back() != ')') return false;
  for (const char c : text.substr(4, text.size() - 5))
    if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_') return false;
  return true;
}

#if defined(__cpp_lib_to_chars)
template <typename Real>
void appendWithCharconv(std::string& out, Real value) {
  // Without a format argument std::to_chars gives the shortest text that reads back as this value,
  // for a float as a float.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) {
    out.push_back('?');  // cannot happen: 64 bytes hold every shortest double
  } else {
    out.append(buffer, end);
  }
}
#endif

}  // namespace

void appendShortestWithoutCharconv(std::string& out, double value) { appendShortestOf(out, value); }
void appendShortestWithoutCharconv(std::string& out, float value) { appendShortestOf(out, value); }

// Follows std::from_chars: a leading minus is taken but a plus is not, and the words for infinity
// and NaN match in any case. Unlike from_chars it has no stop position to report, so unused
// characters make it fail.
std::optional<double> readDecimalWithoutCharconv(std::string_view text) {
  std::string_view body = text;
  const bool negative = !body.empty() && body[0] == '-';
  if (negative) body.remove_prefix(1);
  double value = 0.0;
  if (equalsWithoutCase(body, "inf") || equalsWithoutCase(body, "infinity")) {
    value = std::numeric_limits<double>::infinity();
  } else if (equalsWithoutCase(body, "nan") || isNanWithPayload(body)) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    // digits [. digits] or . digits, then an optional exponent with digits.
    std::size_t i = 0;
    // Tells a written zero from a value too small for a double: "0e5" is 0, while "1e-999" also
    // reads as 0 but has a digit other than 0.
    bool nonZero = false;
    std::size_t mantissaDigits = 0;
    for (; i < body.size() && isDigit(body[i]); ++i, ++mantissaDigits) nonZero = nonZero || body[i] != '0';
    if (i < body.size() && body[i] == '.')
      for (++i; i < body.size() && isDigit(body[i]); ++i, ++mantissaDigits) nonZero = nonZero || body[i] != '0';
    if (mantissaDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
      ++i;
      if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
      std::size_t exponentDigits = 0;
      for (; i < body.size() && isDigit(body[i]); ++i) ++exponentDigits;
      if (exponentDigits == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    // strtod needs a closing zero, which a string_view does not promise. The text was checked
    // before because strtod by itself would skip leading spaces, accept hex and stop quietly at a
    // bad character.
    const std::string terminated(body);
    value = std::strtod(terminated.c_str(), nullptr);
    // An infinity here means overflow, since the written infinities were handled above.
    if (std::isinf(value) || (value == 0.0 && nonZero)) return std::nullopt;
  }
  return negative ? -value : value;
}

#if defined(__cpp_lib_to_chars)
void appendShortest(std::string& out, double value) { appendWithCharconv(out, value); }
void appendShortest(std::string& out, float value) { appendWithCharconv(out, value); }

std::optional<double> readDecimal(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Reading must use up the whole text: from_chars would read 12 from "12ab" and report no error.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}
#else
void appendShortest(std::string& out, double value) { appendShortestWithoutCharconv(out, value); }
void appendShortest(std::string& out, float value) { appendShortestWithoutCharconv(out, value); }
std::optional<double> readDecimal(std::string_view text) { return readDecimalWithoutCharconv(text); }
#endif

std::string formatNumber(double value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

std::string formatFixed(double value, int decimals) {
  // Infinities and NaN have no decimals, so they get their plain names.
  if (!std::isfinite(value)) return formatNumber(value);
  char buffer[400];  // room for the largest double in fixed notation
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // If the decimals asked for do not fit in the buffer, the shortest form is returned instead.
  if (error != std::errc()) return formatNumber(value);
  std::string text(buffer, end);
#else
  // Correctly rounded too; kavelsim never sets a locale.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
#endif
  // A negative value that rounds to zero loses its minus: -0.004 with two decimals is "0.00", not
  // "-0.00". Any other digit in the text keeps it.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

namespace {

// A whole number below 2^53 in the form to_chars gives it: its digits, unless the shortest
// scientific form is shorter ("1e+05" for 100000; a tie goes to the digits). Null where that is so.
char* writeWholeNumber(char* at, double value) {
  constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2^53: every whole number below is a double
  const double magnitude = std::fabs(value);
  // Zero, fractions and NaN all fail here and go to the general path. The upper limit also makes
  // the conversion to an integer below exact.
  if (!(magnitude >= 1.0 && magnitude < kExactWholeNumbers) || std::trunc(magnitude) != magnitude) return nullptr;
  auto whole = static_cast<std::uint64_t>(truncateToInt64(magnitude));
  std::size_t digits = 0;
  std::size_t trailingZeros = 0;
  bool lead = true;  // still among the trailing zeros, counted from the last digit
  for (std::uint64_t rest = whole; rest != 0; rest /= 10, ++digits) {
    // Only zeros after the last other digit count: 1200 has two, 1001 none.
    if (lead && rest % 10 == 0) {
      ++trailingZeros;
    } else {
      lead = false;
    }
  }
  const std::size_t significant = digits - trailingZeros;
  // "De+XX" or "D.DDDe+XX": the exponent is below 16, so two digits.
  constexpr std::size_t kExponentLength = 4;
  // The point costs a character only with two or more significant digits. 100000 would take 5
  // characters against its 6 digits, so it is left to the general path; 120000 would take 7 and is
  // written out.
  const std::size_t scientific = (significant == 1 ? 1 : significant + 1) + kExponentLength;
  if (digits > scientific) return nullptr;
  if (value < 0) *at++ = '-';
  return writeInteger(at, static_cast<std::int64_t>(whole));
}

}  // namespace

// The buffer needs kNumberRoom characters, whichever path is taken. A NaN is written without its
// sign, an infinity with it.
char* writeNumber(char* at, double value) {
  if (std::isnan(value)) return std::copy_n("nan", 3, at);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-inf", 4, at) : std::copy_n("inf", 3, at);
  // Most values the module writes are small whole numbers: those go the quick way.
  if (value == 0.0 && !std::signbit(value)) {
    *at = '0';
    return at + 1;
  }
  // Negative zero is turned down here too, as its magnitude is below 1, and the general path then
  // writes "-0".
  if (char* const end = writeWholeNumber(at, value)) return end;
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::to_chars(at, at + kNumberRoom, value);
  if (error != std::errc()) {
    *at = '?';  // cannot happen: the room holds every shortest double
    return at + 1;
  }
  return end;
#else
  std::string text;
  appendShortest(text, value);
  return std::copy(text.begin(), text.end(), at);
#endif
}

// Writes upper-case hex with at least four digits and up to eight: 0x1F becomes 0x001F, and
// 0x12345 keeps its five digits. Stopping at eight also keeps the shift below 32, past which it
// would be undefined.
char* writeOffset(char* at, std::uint32_t offset) {
  constexpr int kLeastDigits = 4;
  int digits = kLeastDigits;
  while (digits < 8 && (offset >> (4 * digits)) != 0) ++digits;
  *at++ = '0';
  *at++ = 'x';
  for (int i = digits - 1; i >= 0; --i) *at++ = kHexDigits[(offset >> (4 * i)) & 0xF];
  return at;
}

void appendOffset(std::string& out, std::uint32_t offset) {
  char buffer[kOffsetRoom];
  out.append(buffer, writeOffset(buffer, offset));
}

std::string formatOffset(std::uint32_t offset) {
  std::string text;
  appendOffset(text, offset);
  return text;
}

char* writeHexBytes(char* at, std::string_view bytes) {
  for (const char c : bytes) {
    // Through unsigned char, because a negative char would give a negative index into the digit
    // table.
    const auto byte = static_cast<unsigned char>(c);
    *at++ = kHexDigits[byte >> 4];
    *at++ = kHexDigits[byte & 0xF];
  }
  return at;
}

void appendHexBytes(std::string& out, std::string_view bytes) {
  const std::size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  // The pointer is taken after the resize, which may move the storage; the old size marks where
  // the new digits begin.
  writeHexBytes(out.data() + at, bytes);
}

std::string formatHexBytes(std::string_view bytes) {
  std::string text;
  appendHexBytes(text, bytes);
  return text;
}

// Needs room for a sign and 19 digits. The number of digits is worked out first, so they can be
// filled in from the last without reversing them afterwards.
char* writeInteger(char* at, std::int64_t value) {
  // Two digits at a time from a table, from the last: ticks and ids are written by the million.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  constexpr std::size_t kMostDigits = 19;  // of an int64's magnitude; 10^19 itself does not fit
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *at++ = '-';
    // Negated as unsigned, since -value would overflow for the lowest int64.
    magnitude = ~magnitude + 1;  // the magnitude of the lowest value too
  }
  // The count of digits from the magnitude's bit length (log10 2 is about 1233 / 4096), then one compare.
  static constexpr std::uint64_t kPowers[kMostDigits + 1] = {1u,
                                                            10u,
                                                            100u,
                                                            1000u,
                                                            10000u,
                                                            100000u,
                                                            1000000u,
                                                            10000000u,
                                                            100000000u,
                                                            1000000000u,
                                                            10000000000u,
                                                            100000000000u,
                                                            1000000000000u,
                                                            10000000000000u,
                                                            100000000000000u,
                                                            1000000000000000u,
                                                            10000000000000000u,
                                                            100000000000000000u,
                                                            1000000000000000000u,
                                                            10000000000000000000u};
  constexpr unsigned kLog10Of2 = 1233;
  constexpr unsigned kLog10Shift = 12;
  // The `| 1u` makes zero count as one bit.
  const auto bits = static_cast<unsigned>(64 - std::countl_zero(magnitude | 1u));
  // An estimate that may be one too low, which the compare puts right. 999 and 1000 both have 10
  // bits and give 3; 1000 reaches kPowers[3] and becomes 4, 999 does not.
  std::size_t digits = (bits * kLog10Of2) >> kLog10Shift;  // 0 to 19
  if (magnitude >= kPowers[digits]) ++digits;
  if (digits == 0) digits = 1;  // zero
  char* const end = at + digits;
  char* out = end;
  // 12345 gives the pairs 45 and 23 and leaves 1 for the step below.
  while (magnitude >= 100) {
    const std::size_t pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--out = kPairs[pair + 1];
    *--out = kPairs[pair];
  }
  // One or two digits remain. A single one is written alone, because a pair from the table would
  // put a zero before it.
  if (magnitude >= 10) {
    const std::size_t pair = static_cast<std::size_t>(magnitude) * 2;
    *--out = kPairs[pair + 1];
    *--out = kPairs[pair];
  } else {
    *--out = static_cast<char>('0' + magnitude);
  }
  return end;
}

void appendInteger(std::string& out, std::int64_t value) {
  char buffer[kIntegerRoom];
  out.append(buffer, writeInteger(buffer, value));
}

// Takes plain pairs of digits in either case, without a 0x prefix or spaces. Empty text is valid
// and gives an empty string, which differs from the empty optional for an odd length or a bad
// digit.
std::optional<std::string> parseHexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]);
    const int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(high * 16 + low)));
  }
  return bytes;
}

// Compares bits, so 0.0 and -0.0 differ, but all NaNs count as the same whatever their bits.
bool sameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return bitsOf(a) == bitsOf(b);
}

std::uint64_t bitsOf(double value) {
  // Copied with memcpy because reading a double through an integer pointer is undefined; the
  // assert keeps the sizes equal.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Unlike sameNumber, this takes 0.0 and -0.0 as equal. Two NaNs match here too, which == alone
// would deny.
bool equalValues(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace kavelsim
