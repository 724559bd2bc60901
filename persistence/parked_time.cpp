// The longer the aircraft stood, the further the two attitude indicators ("Arretir1", "Arretir2",
// kept under "AGB1" and "AGB2") and the gyro compass ("GMK_p") wander from where they were saved,
// each in a random direction and within its limits; "GMK_p2" then gets the negative of the new
// "GMK_p". These are the module's first three random draws, at every start.
#include "persistence/parked_time.h"

#include <algorithm>

#include "module/catalogue.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/random.h"
#include "persistence/hour_stamp.h"
#include "platform/platform.h"

namespace kavel {
namespace {

constexpr std::int64_t kArretir1HoursPerStep = 10;
constexpr std::int64_t kArretir2HoursPerStep = 8;
constexpr std::int32_t kArretirLimit = 90;
constexpr std::int32_t kHeadingLimit = 360;

// Sent after the drift on every load, each id twice in a row.
constexpr std::uint32_t kParkedKeyEvents[] = {65906, 65906, 65907, 65907, 65908, 65908, 65909, 65909,
                                              65910, 65910, 65911, 65911, 65912, 65912, 65913, 65913};

// An odd draw turns the drift around. The value read is the one the load has just set.
std::int32_t drift(const char* name, std::int64_t distance, std::int32_t limit) {
  if (remainderTowardZero(drawRandom(), 2) != 0) distance = -distance;
  const std::int32_t moved = truncateToInt32(readVariable(name) + static_cast<double>(distance));
  const std::int32_t kept = std::clamp(moved, -limit, limit);
  writeVariable(name, kept);
  return kept;
}

}  // namespace

void applyParkedTimeEffects(std::int32_t savedStamp) {
  const std::int64_t hours = parkedHours(platform::utcNow(), savedStamp);

  drift(var::kArretir1, hours / kArretir1HoursPerStep, kArretirLimit);
  drift(var::kArretir2, hours / kArretir2HoursPerStep, kArretirLimit);
  const std::int32_t heading = drift(var::kGMKp, hours, kHeadingLimit);
  writeVariable(var::kGMKp2, -heading);

  for (const std::uint32_t event : kParkedKeyEvents) sendKeyEvent(event, 0);
}

}  // namespace kavel
