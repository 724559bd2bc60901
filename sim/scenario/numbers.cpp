#include "sim/scenario/numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kavelsim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

}  // namespace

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
    const double value = static_cast<double>(*magnitude);
    return negative ? -value : value;
  }
  if (!isDecimalGrammar(body)) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

bool hasNumberShape(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (hasHexPrefix(text)) {
    if (text.size() == 2) return false;
    for (const char c : text.substr(2))
      if (hexValue(c) < 0) return false;
    return true;
  }
  return isDecimalGrammar(text);
}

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
    if (body.empty()) return std::nullopt;
    for (const char c : body) {
      if (!isDigit(c)) return std::nullopt;
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
  }
  // Both limits fit in an int64; compare magnitudes without overflowing.
  constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::int64_t value = 0;
  if (negative) {
    if (magnitude > kInt64Max + 1) return std::nullopt;
    value = magnitude == kInt64Max + 1 ? std::numeric_limits<std::int64_t>::min()
                                       : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kInt64Max) return std::nullopt;
    value = static_cast<std::int64_t>(magnitude);
  }
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

void appendNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out.append("nan");
  } else if (std::isinf(value)) {
    out.append(value < 0 ? "-inf" : "inf");
  } else {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
      out.push_back('?');  // cannot happen: 64 bytes hold every shortest double
    } else {
      out.append(buffer, end);
    }
  }
}

std::string formatNumber(double value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

std::string formatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return formatNumber(value);
  char buffer[400];  // room for the largest double in fixed notation
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return formatNumber(value);
  std::string text(buffer, end);
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

void appendOffset(std::string& out, std::uint32_t offset) {
  constexpr int kLeastDigits = 4;
  int digits = kLeastDigits;
  while (digits < 8 && (offset >> (4 * digits)) != 0) ++digits;
  out.append("0x");
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHexDigits[(offset >> (4 * i)) & 0xF]);
}

std::string formatOffset(std::uint32_t offset) {
  std::string text;
  appendOffset(text, offset);
  return text;
}

void appendHexBytes(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
  }
}

std::string formatHexBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  appendHexBytes(text, bytes);
  return text;
}

void appendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error == std::errc()) out.append(buffer, end);
}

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

bool sameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool equalValues(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace kavelsim
