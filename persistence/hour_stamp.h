// The "System"/"Time" stamp: the UTC date and hour coded as year × 1000000 + month × 10000 +
// day × 100 + hour (2006060612 at 12:40 UTC on 6 June 2006), and the hours parked between two.
#ifndef KAVEL_PERSISTENCE_HOUR_STAMP_H
#define KAVEL_PERSISTENCE_HOUR_STAMP_H

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace kavel {

// The coded stamp in 64 bits, whatever the clock says.
std::int64_t codedHourStamp(const platform::UtcTime& time);

// The stamp as the file keeps it: 32 bits, saturating (only a year beyond 2147 would need it).
std::int32_t hourStampToSave(const platform::UtcTime& time);

// Whole hours since 1 January 1970, 00:00 UTC, of a stamp that names a real hour of the Gregorian
// calendar: above 0, month 1 to 12, a day that month has (leap years counted), hour 0 to 23.
std::optional<std::int64_t> decodeHourStamp(std::int32_t stamp);

// The whole clock hours between the saved stamp and now. Where the saved stamp names no hour (0 on
// a first start, or garbage), the difference of the coded numbers, which drives the parked-time
// drift to its limits.
std::int64_t parkedHours(const platform::UtcTime& now, std::int32_t savedStamp);

}  // namespace kavel

#endif
