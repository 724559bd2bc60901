// The numbers of the cockpit state file as text: read as the loader reads them, written with "%d".
#ifndef KAVEL_PERSISTENCE_STATE_TEXT_H
#define KAVEL_PERSISTENCE_STATE_TEXT_H

#include <cstddef>
#include <cstdint>

namespace kavel {

// Leading blanks, an optional sign, then the decimal digits up to the first other character; no
// digits give 0, a number beyond 32 bits the nearest limit.
std::int32_t parseStateNumber(const char* text);

inline constexpr std::size_t kStateNumberTextSize = 12;  // "-2147483648" and its terminator
void formatStateNumber(std::int32_t value, char (&text)[kStateNumberTextSize]);

}  // namespace kavel

#endif
