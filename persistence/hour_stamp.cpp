/*
 * Codes a UTC hour as one decimal number for the state file and measures the time between two such
 * hours. Saving codes the clock and caps the result at 32 bits. Loading splits the number, checks
 * it against the calendar and counts days, because coded numbers jump at the end of a day, month
 * or year.
 */
#include "persistence/hour_stamp.h"

#include <limits>

namespace kavel {
namespace {

constexpr std::int64_t kYearFactor = 1000000;
constexpr std::int64_t kMonthFactor = 10000;
constexpr std::int64_t kDayFactor = 100;
constexpr std::int64_t kHoursPerDay = 24;

bool isLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int64_t daysInMonth(std::int64_t year, std::int64_t month) {
  constexpr std::int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the Gregorian calendar, counted in 400-year cycles of 146097 days.
std::int64_t daysSinceEpoch(std::int64_t year, std::int64_t month, std::int64_t day) {
  // January and February count as the end of the previous year, which puts the leap day last.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  // With March as month 0, 1 January 1970 is day 306 of 1969, and the final subtraction gives 0.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> hoursSinceEpoch(std::int64_t year, std::int64_t month, std::int64_t day,
                                            std::int64_t hour) {
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 || hour > 23)
    return std::nullopt;
  return daysSinceEpoch(year, month, day) * kHoursPerDay + hour;
}

}  // namespace

std::int64_t codedHourStamp(const platform::UtcTime& time) {
  return time.year * kYearFactor + time.month * kMonthFactor + time.day * kDayFactor + time.hour;
}

std::int32_t hourStampToSave(const platform::UtcTime& time) {
  const std::int64_t stamp = codedHourStamp(time);
  if (stamp > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(stamp);
}

std::optional<std::int64_t> decodeHourStamp(std::int32_t stamp) {
  if (stamp <= 0) return std::nullopt;
  return hoursSinceEpoch(stamp / kYearFactor, stamp / kMonthFactor % 100, stamp / kDayFactor % 100, stamp % 100);
}

std::int64_t parkedHours(const platform::UtcTime& now, std::int32_t savedStamp) {
  const std::optional<std::int64_t> saved = decodeHourStamp(savedStamp);
  const std::optional<std::int64_t> current = hoursSinceEpoch(now.year, now.month, now.day, now.hour);
  // From 2006013123 to 2006020101 is 2 hours, though the codes differ by 6978. A clock set back
  // gives a negative result.
  if (saved && current) return *current - *saved;
  return codedHourStamp(now) - savedStamp;
}

}  // namespace kavel
