// The cockpit state file (kStateFilePath, module/state_file_rows.h): switch positions, radio-compass
// frequencies, the transponder code, crew and 3D-cockpit settings, kept from one flight to the next.
// The start hook loads it (creating the 68 variables that carry it), the end hook saves it.
#include <cstdint>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "persistence/hour_stamp.h"
#include "persistence/parked_time.h"
#include "persistence/state_text.h"
#include "platform/platform.h"

namespace kavel {
namespace {

// The reads keep 9 characters of a value, 14 of the stamp.
constexpr std::uint32_t kValueBufferSize = 10;
constexpr std::uint32_t kTimeBufferSize = 15;
constexpr char kTimeDefault[] = "0";

// Loading the intercom selector ("SPU") first sends the first event, then one of the other two.
constexpr std::uint32_t kSpuLoadEvent = 66466;
constexpr std::uint32_t kSpuSelectedEvent = 66464;  // the loaded selector is above 0
constexpr std::uint32_t kSpuOffEvent = 66463;       // otherwise

// The weight of digit i (leading first) of a number held in count digit variables.
constexpr std::int32_t kDigitWeights[] = {1000, 100, 10, 1};
constexpr std::int32_t digitWeight(std::uint8_t count, std::uint8_t i) { return kDigitWeights[4 - count + i]; }
constexpr std::int32_t kDigitBase = 10;

std::int32_t readNumber(const char* section, const char* key, const char* defaultText, std::uint32_t bufferSize) {
  char text[kTimeBufferSize];
  platform::profileRead(section, key, defaultText, text, bufferSize, kStateFilePath);
  return parseStateNumber(text);
}

// hundreds = v / 100, tens = (v / 10) mod 10, units = v mod 10 (likewise for four digits): the
// leading digit keeps the whole quotient, and every digit carries the sign of v.
void loadDigits(const StateRow& row, std::int32_t value) {
  for (std::uint8_t i = 0; i < row.variableCount; ++i) {
    const std::int32_t quotient = divideTowardZero(value, digitWeight(row.variableCount, i));
    const std::int32_t digit = i == 0 ? quotient : remainderTowardZero(quotient, kDigitBase);
    createVariable(row.variables[i], static_cast<double>(digit));
  }
}

void sendSpuEvents(std::int32_t value) {
  sendKeyEvent(kSpuLoadEvent, 0);
  sendKeyEvent(value > 0 ? kSpuSelectedEvent : kSpuOffEvent, 1);
}

// a = trunc(h × 100); b = trunc(t × 10 + a); trunc(u + b), in double, whatever the digits hold.
std::int32_t joinDigits(const StateRow& row) {
  std::int32_t value = 0;
  for (std::uint8_t i = 0; i < row.variableCount; ++i)
    value = truncateToInt32(readVariable(row.variables[i]) * digitWeight(row.variableCount, i) + value);
  return value;
}

void writeNumber(const char* section, const char* key, std::int32_t value) {
  char text[kStateNumberTextSize];
  formatStateNumber(value, text);
  platform::profileWrite(section, key, text, kStateFilePath);
}

}  // namespace

void loadCockpitState() {
  for (const std::uint8_t index : kStateRowLoadOrder) {
    const StateRow& row = kStateRows[index];
    const std::int32_t value = readNumber(row.section, row.key, row.defaultText, kValueBufferSize);
    if (row.loadEffect == StateRowLoadEffect::IntercomKeys) sendSpuEvents(value);
    if (row.variableCount == 1) {
      createVariable(row.variables[0], static_cast<double>(value));
    } else {
      loadDigits(row, value);
    }
  }
  applyParkedTimeEffects(readNumber(kSectionSystem, kKeyTime, kTimeDefault, kTimeBufferSize));
}

// One write per key; each leaves the rest of the file as it is. A value beyond 32 bits saves as
// the nearest limit, NaN as 0.
void saveCockpitState() {
  for (const StateRow& row : kStateRows) {
    const std::int32_t value =
        row.variableCount == 1 ? truncateToInt32(readVariable(row.variables[0])) : joinDigits(row);
    writeNumber(row.section, row.key, value);
  }
  writeNumber(kSectionSystem, kKeyTime, hourStampToSave(platform::utcNow()));
}

}  // namespace kavel
