/*
 * Turns scenario times into UTC calendar fields and back, with milliseconds since 1970 as the
 * common form. parseClock checks a text and reduces it to that number; ScenarioClock::at adds the
 * time a tick stands for and hands the sum to toUtcTime, which splits it into date, weekday and
 * time of day. The calendar arithmetic is done here in integers, without the system's time zone or
 * locale. Apart from realClockNow, results depend only on the arguments and the clock's own
 * fields.
 */
#include "sim/scenario/clock.h"

#include <chrono>
#include <cmath>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::int64_t kMillisPerDay = 86400000;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is counted from March, so that the leap day falls at its end; January and February
  // belong to the year before. For 2000-03-01 the era is 5 and the day of the era 0, giving 5 *
  // 146097 - 719468 = 11017.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The divisions take out the leap days before dividing by 365. The last one matters on the final
  // day of an era: for 2000-02-29 dayOfEra is 146096, and without it the result would be 400
  // instead of 399.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return CivilDate{static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Exactly `count` digits at text[at..].
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Signs and spaces are refused like any other non-digit, and a text that is too short gives
  // nullopt.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<UnixMillis> parseClock(std::string_view text) {
  // YYYY-MM-DDTHH:MM[:SS]Z
  if (text.size() != 17 && text.size() != 20) return std::nullopt;
  // The length test above makes these fixed positions valid to read.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text.back() != 'Z') return std::nullopt;
  const auto year = digitsAt(text, 0, 4);
  const auto month = digitsAt(text, 5, 2);
  const auto day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2);
  const auto minute = digitsAt(text, 14, 2);
  std::optional<int> second = 0;
  if (text.size() == 20) {
    if (text[16] != ':') return std::nullopt;
    second = digitsAt(text, 17, 2);
  }
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The month is settled before the next test, where daysInMonth indexes by it.
  if (*year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12) return std::nullopt;
  if (*day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  const std::int64_t days = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // 12:40:30 gives 45630 seconds, so 45630000 ms on top of the day.
  return days * kMillisPerDay + ((*hour * 60 + *minute) * 60 + *second) * std::int64_t{1000};
}

kavel::platform::UtcTime toUtcTime(UnixMillis millis) {
  std::int64_t days = millis / kMillisPerDay;
  std::int64_t inDay = millis % kMillisPerDay;
  // Division rounds toward zero, so times before 1970 need moving to the day before: -1 ms becomes
  // day -1 with 86399999 ms, 1969-12-31 23:59:59.999.
  if (inDay < 0) {
    inDay += kMillisPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  const std::int64_t weekday = ((days % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday (4)
  const auto u16 = [](std::int64_t v) { return static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); };
  return kavel::platform::UtcTime{u16(date.year),
                                  u16(date.month),
                                  u16(weekday),
                                  u16(date.day),
                                  u16(inDay / 3600000),
                                  u16(inDay / 60000 % 60),
                                  u16(inDay / 1000 % 60),
                                  u16(inDay % 1000)};
}

UnixMillis realClockNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

kavel::platform::UtcTime ScenarioClock::at(std::int64_t tick) const {
  // Beyond some 30,000 years the clock stops: the sum below must not overflow, whatever the rate.
  constexpr double kLongestElapsed = 1e15;
  // At 18 ticks a second, tick 1 is 55 ms and tick 9 is 500 ms.
  double elapsed = std::floor(static_cast<double>(tick) * 1000.0 / rate);
  // Written as a negated comparison so that NaN, as from tick 0 at rate 0, is capped too and never
  // reaches the integer conversion.
  if (!(elapsed <= kLongestElapsed)) elapsed = kLongestElapsed;
  // A negative tick reads as the start time.
  if (elapsed < 0.0) elapsed = 0.0;
  return toUtcTime(start + truncateToInt64(elapsed));
}

}  // namespace kavelsim
