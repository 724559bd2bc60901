#include "platform/windows_like/runtime_scan.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kavel::portable {
namespace {

constexpr int kEndOfFileByte = 0x1A;  // text mode ends the file here
// Significant digits kept of a number; any further ones only count as a non-zero tail, which
// is enough to round a double correctly.
constexpr int kKeptDigits = 800;
constexpr std::int64_t kExponentLimit = 100000;  // far beyond any double

// One scan call's view of the file: whether it has read anything yet.
struct Input {
  ScanSource& file;
  bool readAny = false;

  int get() {
    if (file.pushedBack >= 0) {
      const int c = file.pushedBack;
      file.pushedBack = -1;
      readAny = true;
      return c;
    }
    if (file.ended) return EOF;
    if (file.position == file.length && !refill()) return EOF;
    const int c = file.buffer[file.position];
    if (c == kEndOfFileByte) {
      file.ended = true;  // stays the end for every later read
      return EOF;
    }
    ++file.position;
    readAny = true;
    return c;
  }
  void unget(int c) {
    if (c != EOF) file.pushedBack = c;
  }
  bool refill() {
    const std::ptrdiff_t got = file.read != nullptr ? file.read(file.file, file.buffer, sizeof file.buffer) : -1;
    if (got <= 0) {
      file.ended = true;
      return false;
    }
    file.position = 0;
    file.length = static_cast<std::size_t>(got);
    return true;
  }
};

bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
int hexValue(int c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Outcome {
  Assigned,
  Mismatch,    // nothing of a number: the character stays for the next read
  Unfinished,  // a number broken off after its first character
  End,         // the file ended before a number
};

struct Conversion {
  Outcome outcome;
  int first = EOF;  // the number's first character, for an unfinished one
};

int skipBlanks(Input& in) {
  int c = in.get();
  while (isBlank(c)) c = in.get();
  return c;
}

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
  const std::int64_t sum = a + b;
  if (sum > kExponentLimit) return kExponentLimit;
  if (sum < -kExponentLimit) return -kExponentLimit;
  return sum;
}

// The digits as the runtime's conversion sees them: significant digits, a non-zero tail and the
// power of ten of the last kept digit.
struct Decimal {
  char digits[kKeptDigits + 2];  // only the first `count` are read: not cleared for every number
  int count = 0;
  bool tail = false;
  std::int64_t exponent = 0;

  void integerDigit(int c) {
    if (count == 0 && c == '0') return;
    if (count < kKeptDigits) {
      digits[count++] = static_cast<char>(c);
    } else {
      tail = tail || c != '0';
      exponent = saturatedAdd(exponent, 1);
    }
  }
  void fractionDigit(int c) {
    if (count == 0 && c == '0') {
      exponent = saturatedAdd(exponent, -1);
    } else if (count < kKeptDigits) {
      digits[count++] = static_cast<char>(c);
      exponent = saturatedAdd(exponent, -1);
    } else {
      tail = tail || c != '0';
    }
  }
  double value(bool negative, std::int64_t written) const {
    if (count == 0) return negative ? -0.0 : 0.0;
    const std::int64_t power = saturatedAdd(exponent, written);
    const double exact = exactValue(power);
    if (exact >= 0.0) return negative ? -exact : exact;
    char text[kKeptDigits + 32];
    int length = 0;
    if (negative) text[length++] = '-';
    std::memcpy(text + length, digits, static_cast<std::size_t>(count));
    length += count;
    std::int64_t written10 = power;
    if (tail) {
      text[length++] = '1';
      written10 = saturatedAdd(written10, -1);
    }
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "e%lld",
                  static_cast<long long>(written10));
    return std::strtod(text, nullptr);
  }

  // A significand of at most 15 digits times a power of ten up to 22 either way: both are exact
  // doubles, so one multiplication or division rounds correctly, as the full conversion would.
  // Negative when the number needs the full conversion.
  double exactValue(std::int64_t power) const {
    constexpr int kExactDigits = 15;
    constexpr std::int64_t kExactPower = 22;
    if (tail || count > kExactDigits || power > kExactPower || power < -kExactPower) return -1.0;
    std::int64_t significand = 0;
    for (int i = 0; i < count; ++i) significand = significand * 10 + (digits[i] - '0');
    double scale = 1.0;
    for (std::int64_t i = 0; i < (power < 0 ? -power : power); ++i) scale *= 10.0;
    const double base = static_cast<double>(significand);
    return power < 0 ? base / scale : base * scale;
  }
};

Conversion readFloat(Input& in, float& out) {
  int c = skipBlanks(in);
  if (c == EOF) return {Outcome::End};
  const int first = c;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  Decimal decimal;
  bool anyDigit = false;
  for (; isDigit(c); c = in.get()) {
    decimal.integerDigit(c);
    anyDigit = true;
  }
  if (c == '.') {
    for (c = in.get(); isDigit(c); c = in.get()) {
      decimal.fractionDigit(c);
      anyDigit = true;
    }
  }
  if (!anyDigit) {
    if (first != '+' && first != '-' && first != '.') {
      in.unget(c);
      return {Outcome::Mismatch};
    }
    return {Outcome::Unfinished, first};  // the character that broke it off is gone
  }
  std::int64_t written = 0;
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
    c = in.get();
    bool negativeExponent = false;
    if (c == '+' || c == '-') {
      negativeExponent = c == '-';
      c = in.get();
    }
    if (!isDigit(c)) return {Outcome::Unfinished, first};
    for (; isDigit(c); c = in.get()) written = saturatedAdd(written * 10, c - '0');
    if (negativeExponent) written = -written;
  }
  in.unget(c);
  out = static_cast<float>(decimal.value(negative, written));
  return {Outcome::Assigned};
}

Conversion readInt(Input& in, int& out) {
  int c = skipBlanks(in);
  if (c == EOF) return {Outcome::End};
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  std::uint32_t value = 0;
  if (c == '0') {
    c = in.get();
    if (c == 'x' || c == 'X') {
      c = in.get();
      if (hexValue(c) < 0) {
        in.unget(c);
        return {Outcome::Mismatch};
      }
      for (; hexValue(c) >= 0; c = in.get()) value = value * 16u + static_cast<std::uint32_t>(hexValue(c));
    } else {
      for (; c >= '0' && c <= '7'; c = in.get()) value = value * 8u + static_cast<std::uint32_t>(c - '0');
    }
  } else if (isDigit(c)) {
    for (; isDigit(c); c = in.get()) value = value * 10u + static_cast<std::uint32_t>(c - '0');
  } else {
    in.unget(c);
    return {Outcome::Mismatch};
  }
  in.unget(c);
  out = static_cast<int>(negative ? 0u - value : value);  // wraps, as the runtime's does
  return {Outcome::Assigned};
}

// What the scan returns when a conversion does not assign.
int stopped(Input& in, const Conversion& conversion, int assigned) {
  switch (conversion.outcome) {
    case Outcome::Unfinished:
      if (assigned == 0) return EOF;
      in.unget(conversion.first);
      return assigned;
    case Outcome::End:
      return assigned == 0 && !in.readAny ? EOF : assigned;
    default:
      return assigned;
  }
}

}  // namespace

int scanAnchor(ScanSource& file, float* latitude, float* longitude, int* length) {
  Input in{file};
  float* const floats[] = {latitude, longitude};
  int assigned = 0;
  for (float* target : floats) {
    float value = 0.0f;
    const Conversion conversion = readFloat(in, value);
    if (conversion.outcome != Outcome::Assigned) return stopped(in, conversion, assigned);
    *target = value;
    ++assigned;
  }
  int value = 0;
  const Conversion conversion = readInt(in, value);
  if (conversion.outcome != Outcome::Assigned) return stopped(in, conversion, assigned);
  *length = value;
  return assigned + 1;
}

int scanRow(ScanSource& file, float (&row)[6]) {
  Input in{file};
  int assigned = 0;
  for (float& target : row) {
    float value = 0.0f;
    const Conversion conversion = readFloat(in, value);
    if (conversion.outcome != Outcome::Assigned) return stopped(in, conversion, assigned);
    target = value;
    ++assigned;
  }
  return assigned;
}

}  // namespace kavel::portable
