// Numbers as scenarios write them and as the trace prints them. Parsing and printing never depend on
// the locale, so the native and the Windows build read and write the same bytes.
#ifndef KAVELSIM_NUMBERS_H
#define KAVELSIM_NUMBERS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "module/numeric.h"

namespace kavelsim {

// A scenario number: decimal with optional sign, fraction and exponent ("-2.7", "1e300"), 0x
// hexadecimal (optionally signed), or nan, inf, -inf. Nothing else; out-of-range decimals fail.
std::optional<double> parseNumber(std::string_view text);
// Written like a number, whether or not its value fits: tells "1e999" (too large) from "one".
bool hasNumberShape(std::string_view text);

// A whole number: decimal digits or 0x hexadecimal, with an optional sign, within [minimum, maximum].
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t minimum, std::int64_t maximum);

// The shortest form that reads back exactly ("150", "-1500", "0.5", "1e+300"), and "nan", "inf",
// "-inf", "-0". A NaN prints as "nan" whatever its sign or payload.
std::string formatNumber(double value);
// For people: fixed to `decimals` places ("12.0", "-1.11"), never "-0.0"; what is not finite as above.
std::string formatFixed(double value, int decimals);
// formatNumber's text, appended to `out`.
void appendNumber(std::string& out, double value);
// The shortest text that reads back as exactly this finite number: std::to_chars' plain form (fixed
// or scientific, whichever is shorter, fixed on a tie: "100", "1e+05", "0.001", "1e-05").
void appendShortest(std::string& out, double value);
void appendShortest(std::string& out, float value);
// The whole text as std::from_chars reads a double in its general form: an optional "-", digits with
// an optional point and exponent, or inf, infinity or nan in any case. None when the text holds more,
// or the value is beyond a double (it would be infinite, or zero though a digit is not).
std::optional<double> readDecimal(std::string_view text);

// What appendShortest and readDecimal do where the C++ library has no floating-point std::to_chars
// and std::from_chars (the WebAssembly build's): the same bytes, made from the C library's correctly
// rounded printf and strtod. Every build compiles them, so the native tests hold them to the
// library's own.
void appendShortestWithoutCharconv(std::string& out, double value);
void appendShortestWithoutCharconv(std::string& out, float value);
std::optional<double> readDecimalWithoutCharconv(std::string_view text);

// A peer offset: 0x and at least four upper-case hex digits.
std::string formatOffset(std::uint32_t offset);
void appendOffset(std::string& out, std::uint32_t offset);

// Bytes as upper-case hex, two digits each, no separators.
std::string formatHexBytes(std::string_view bytes);
void appendHexBytes(std::string& out, std::string_view bytes);
// A whole number in decimal, appended to `out`.
void appendInteger(std::string& out, std::int64_t value);

// The same written at `at`, which has the room they take (hex bytes: two for each byte); each returns
// where it ended. The trace writes its lines so, straight into its buffer.
inline constexpr std::size_t kNumberRoom = 32;   // "-2.2250738585072014e-308" and the like
inline constexpr std::size_t kIntegerRoom = 24;  // "-9223372036854775808"
inline constexpr std::size_t kOffsetRoom = 10;   // "0xFFFFFFFF"
char* writeNumber(char* at, double value);
char* writeInteger(char* at, std::int64_t value);
char* writeOffset(char* at, std::uint32_t offset);
char* writeHexBytes(char* at, std::string_view bytes);
// The reverse of formatHexBytes; an odd length or a non-hex digit fails.
std::optional<std::string> parseHexBytes(std::string_view text);

// Toward zero, saturating at the 32-bit and 64-bit limits; NaN gives 0: the project's one way from a
// double to an integer, header-only, so kavelsim uses it without linking the module's logic.
using kavel::truncateToInt32;
using kavel::truncateToInt64;

// True when two doubles would print the same: equal bit patterns, or both NaN. A write that is not
// the same number as the stored value changed it.
bool sameNumber(double a, double b);
// The double's bit pattern, as std::bit_cast gives it (which not every C++ library has).
std::uint64_t bitsOf(double value);
// Equal as numbers (0 and -0 alike), or both NaN: how expectations compare values.
bool equalValues(double a, double b);

}  // namespace kavelsim

#endif
