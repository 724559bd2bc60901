#include "sim/interface/key_events.h"

#include <cstdio>

namespace kavelsim {
namespace {

constexpr std::uint32_t kTugHeading = 66498;
constexpr std::uint32_t kTugSpeed = 66499;
constexpr std::uint32_t kSettingWithValue = 65706;
constexpr double kHeadingPerDegree = 182.0 * 65536.0;

constexpr KeyEventName kKeyEvents[] = {
    {66466, "intercom reset", "start", "loading \"SPU\" from Kavel.ini, first; then 66464 or 66463 with the value 1"},
    {66464, "intercom, SPU on", "start", "the loaded \"SPU\" is above 0 (value 1)"},
    {66463, "intercom, SPU off", "start", "the loaded \"SPU\" is 0 or below (value 1)"},
    {65906, "start series 1", "start", "the end of the start, after the parked-time drift: 65906 to 65913, each twice"},
    {65907, "start series 2", "start", "as 65906"},
    {65908, "start series 3", "start", "as 65906"},
    {65909, "start series 4", "start", "as 65906"},
    {65910, "start series 5", "start", "as 65906"},
    {65911, "start series 6", "start", "as 65906"},
    {65912, "start series 7", "start", "as 65906"},
    {65913, "start series 8", "start", "as 65906"},
    {66359, "switch follow-up", "Crew", "after most of the crew's switch settings, so that the simulator takes up the new position"},
    {66389, "cabin seat-belt sign", "Crew, Stewardess",
     "the engineer in the cockpit preparation while token 868 is 1; the stewardess before the taxi (token 868 at 1) and at the end of the flight"},
    {65752, "parking brake", "Crew", "the cockpit preparation, on every call while token 323 is below 32000"},
    {66379, "autopilot master", "Crew", "the cockpit preparation, on every call once the countdown is below 45, while token 619 is 0"},
    {66360, "navigation power", "Crew", "after start with \"SP50\" and with \"GMK mk\"; after landing with \"SP50\" off"},
    {66363, "engine 1 switch", "Crew", "after start while token 565 is 0; after landing"},
    {66364, "engine 2 switch", "Crew", "after start while token 575 is 0; after landing"},
    {66365, "engine 3 switch", "Crew", "after start while token 585 is 0; after landing"},
    {65706, "after-start setting", "Crew", "after start, the co-pilot, with the value 500"},
    {66239, "spoilers armed", "Crew", "after start while token 368 is 0; after landing"},
    {65604, "starter release", "Crew", "before taxi (phase 6), on every call while token 568 is above 0"},
    {65597, "take-off flaps", "Crew", "the taxi, on every call while moving (token 551 above 5) with the flaps below 5; the approach"},
    {66072, "taxi on the ground", "Crew", "the taxi, the co-pilot, while token 13 is 0"},
    {66059, "before take-off", "Crew", "on every call of phase 10 while the brakes (token 320) are above 10000"},
    {66079, "gear up", "Crew", "at \"V two\", and at a go-around"},
    {66060, "climb-out", "Crew", "at \"V two\", and at a go-around"},
    {65595, "flaps up", "Crew", "the climb-out (above 210 knots and 100 m), a go-around, after landing"},
    {66080, "gear down", "Crew", "the approach, on every call below 275 knots with the gear up"},
    {65599, "landing flaps", "Crew", "the approach, on every call below 230 knots with the flaps below 30"},
    {66073, "DUA heating off", "Crew", "after landing"},
    {65987, "APU key A", "AI9, Crew", "token 130 at 8 or 9; the engineer after landing"},
    {65983, "APU key B", "AI9", "token 130 at 16308 or 16309"},
    {65992, "air-conditioning key A", "Aircond, Crew", "token 165 at 8 or 9; the engineer after landing"},
    {65988, "air-conditioning key B", "Aircond", "token 165 at 16308 or 16309"},
    {65997, "after-landing key", "Crew", "the engineer after landing"},
    {66526, "Pan burst", "Pan", "\"MyPan\" at 2 (110 times) or 3 (60 times), first"},
    {66528, "Pan burst end", "Pan", "\"MyPan\" at 2, 10 times after 66526"},
    {66529, "Pan burst middle", "Pan", "\"MyPan\" at 3, 50 times after 66526"},
    {66525, "Pan burst last", "Pan", "\"MyPan\" at 3, 10 times at the end"},
    {66137, "window 125 closed", "Pan", "panel window 125 was shown and the Pan gauge closed it (value 1)"},
    {66498, "tug heading", "Tug", "the heading ordered to the tug: 182 × 65536 per degree (90° is 1073479695)"},
    {66499, "tug speed", "Tug", "a forward tow begins (value 5)"},
    {66483, "pushback", "Tug", "a back push begins; twice before its turn; once when the straight push ends"},
    {65538, "push turn left", "Tug", "the turn of a back push with the steering lever left"},
    {65539, "push turn right", "Tug", "the turn of a back push with the steering lever right"},
    {66533, "tug stop", "Tug", "the direction lever to neutral, or the tow at the route's anchor"},
};

}  // namespace

std::span<const KeyEventName> keyEventNames() { return kKeyEvents; }

const char* keyEventName(std::uint32_t id) {
  for (const KeyEventName& entry : kKeyEvents)
    if (entry.id == id) return entry.name;
  return nullptr;
}

double tugHeadingDegrees(std::uint32_t value) { return static_cast<double>(value) / kHeadingPerDegree; }

std::string keyEventWords(std::uint32_t id, std::uint32_t value) {
  const char* name = keyEventName(id);
  std::string words;
  if (name == nullptr) {
    words = "key ";
    words += std::to_string(id);
    if (value != 0) {
      words += " = ";
      words += std::to_string(value);
    }
    return words;
  }
  words = name;
  if (id == kTugHeading) {
    char degrees[32];
    std::snprintf(degrees, sizeof degrees, " %.1f\u00b0", tugHeadingDegrees(value));
    words += degrees;
  } else if (id == kTugSpeed || id == kSettingWithValue) {
    words += ' ';
    words += std::to_string(value);
  }
  words += " (";
  words += std::to_string(id);
  words += ')';
  return words;
}

}  // namespace kavelsim
