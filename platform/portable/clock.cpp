// The clock in UTC: the host's, or the system's.
#include <chrono>
#include <ctime>

#include "platform/platform.h"
#include "platform/portable/os.h"

namespace kavel::platform {
namespace {

UtcTime systemClock() {
  using namespace std::chrono;
  // Read once, so that the seconds and the milliseconds belong to the same instant.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The remainder within the second: 12345 ms since the epoch leaves 345.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return UtcTime{static_cast<std::uint16_t>(utc.tm_year + 1900), static_cast<std::uint16_t>(utc.tm_mon + 1),
                 static_cast<std::uint16_t>(utc.tm_wday),        static_cast<std::uint16_t>(utc.tm_mday),
                 static_cast<std::uint16_t>(utc.tm_hour),        static_cast<std::uint16_t>(utc.tm_min),
                 static_cast<std::uint16_t>(utc.tm_sec),         static_cast<std::uint16_t>(millis)};
}

}  // namespace

// The hook table is looked up at each call, so a newly installed clock counts from the next one.
UtcTime utcNow() {
  const portable::HostHooks& hooks = portable::hostHooks();
  return hooks.utcNow != nullptr ? hooks.utcNow(hooks.context) : systemClock();
}

}  // namespace kavel::platform
