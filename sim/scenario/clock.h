// The scenario clock: a UTC start time that advances one second every `rate` ticks.
#ifndef KAVELSIM_CLOCK_H
#define KAVELSIM_CLOCK_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace kavelsim {

// Milliseconds since 1970-01-01T00:00Z.
using UnixMillis = std::int64_t;

// "2006-06-06T12:40Z" or "2006-06-06T12:40:30Z"; years 1601 to 9999.
std::optional<UnixMillis> parseClock(std::string_view text);

kavel::platform::UtcTime toUtcTime(UnixMillis millis);

UnixMillis realClockNow();

// The rates a scenario may set, in ticks per second: slower or faster, one tick would move the clock by
// more than a quarter of an hour or by less than a microsecond.
inline constexpr double kSlowestRate = 0.001;
inline constexpr double kFastestRate = 1000000.0;

// The last year whose hours the module's saved "System"/"Time" stamp (year × 1000000 + month × 10000 +
// day × 100 + hour, in 32 bits) can hold; a later clock saves the largest 32-bit number instead.
inline constexpr int kLastStampYear = 2147;

struct ScenarioClock {
  UnixMillis start = 946684800000;  // 2000-01-01T00:00Z
  double rate = 18.0;               // ticks per second

  // clock0 + tick / rate seconds, to the millisecond (rounded down).
  kavel::platform::UtcTime at(std::int64_t tick) const;
};

}  // namespace kavelsim

#endif
