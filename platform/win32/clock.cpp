// The system clock in UTC.
#include "platform/platform.h"
#include "platform/win32/os.h"

namespace kavel::platform {

UtcTime utcNow() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  return UtcTime{now.wYear, now.wMonth, now.wDayOfWeek, now.wDay, now.wHour, now.wMinute, now.wSecond,
                 now.wMilliseconds};
}

}  // namespace kavel::platform
