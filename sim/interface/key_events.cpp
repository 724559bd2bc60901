/*
 * Turns key event ids and values into readable text from one constant table. The lookups scan that
 * table by id, and the wording of a whole event is built on top of them: the name comes first,
 * then the value where the id has a meaningful one, then the id in brackets. An id that is not in
 * the table still gets a text, made from its bare numbers. Nothing here keeps state, so the calls
 * can come in any order.
 */
#include "sim/interface/key_events.h"

#include <cstdio>

#include "module/gauge_names.h"

namespace kavelsim {
namespace {

namespace gauge = kavel::gauge_name;
// Stands in the senders column beside the gauge names, for events that come from the start hook
// and not from a gauge.
constexpr const char* kStartHook = "start";

// These three ids are the ones whose value is put into words; each must match its row in the table
// below, or the value appears under the wrong name or not at all.
constexpr std::uint32_t kTugHeading = 66498;
constexpr std::uint32_t kTugSpeed = 66499;
constexpr std::uint32_t kSettingWithValue = 65706;
// Held as a double so that the division keeps fractions of a degree.
constexpr double kHeadingPerDegree = 182.0 * 65536.0;

// The row order is the order in which callers list the events. A row with one sender leaves its
// second slot null, which keyEventSender skips. Ids must stay unique, because the lookup by id
// stops at the first match.
constexpr KeyEventName kKeyEvents[] = {
    {66466, "intercom reset", {kStartHook}, "loading \"SPU\" from Kavel.ini, first; then 66464 or 66463 with the value 1"},
    {66464, "intercom, SPU on", {kStartHook}, "the loaded \"SPU\" is above 0 (value 1)"},
    {66463, "intercom, SPU off", {kStartHook}, "the loaded \"SPU\" is 0 or below (value 1)"},
    {65906, "start series 1", {kStartHook}, "the end of the start, after the parked-time drift: 65906 to 65913, each twice"},
    {65907, "start series 2", {kStartHook}, "as 65906"},
    {65908, "start series 3", {kStartHook}, "as 65906"},
    {65909, "start series 4", {kStartHook}, "as 65906"},
    {65910, "start series 5", {kStartHook}, "as 65906"},
    {65911, "start series 6", {kStartHook}, "as 65906"},
    {65912, "start series 7", {kStartHook}, "as 65906"},
    {65913, "start series 8", {kStartHook}, "as 65906"},
    {66359, "switch follow-up", {gauge::kCrew}, "after most of the crew's switch settings, so that the simulator takes up the new position"},
    {66389, "cabin seat-belt sign", {gauge::kCrew, gauge::kStewardess},
     "the engineer in the cockpit preparation while token 868 is 1; the stewardess before the taxi (token 868 at 1) and at the end of the flight"},
    {65752, "parking brake", {gauge::kCrew}, "the cockpit preparation, on every call while token 323 is below 32000"},
    {66379, "autopilot master", {gauge::kCrew}, "the cockpit preparation, on every call once the countdown is below 45, while token 619 is 0"},
    {66360, "navigation power", {gauge::kCrew}, "after start with \"SP50\" and with \"GMK mk\"; after landing with \"SP50\" off"},
    {66363, "engine 1 switch", {gauge::kCrew}, "after start while token 565 is 0; after landing"},
    {66364, "engine 2 switch", {gauge::kCrew}, "after start while token 575 is 0; after landing"},
    {66365, "engine 3 switch", {gauge::kCrew}, "after start while token 585 is 0; after landing"},
    {65706, "after-start setting", {gauge::kCrew}, "after start, the co-pilot, with the value 500"},
    {66239, "spoilers armed", {gauge::kCrew}, "after start while token 368 is 0; after landing"},
    {65604, "starter release", {gauge::kCrew}, "before taxi (phase 6), on every call while token 568 is above 0"},
    {65597, "take-off flaps", {gauge::kCrew}, "the taxi, on every call while moving (token 551 above 5) with the flaps below 5; the approach"},
    {66072, "taxi on the ground", {gauge::kCrew}, "the taxi, the co-pilot, while token 13 is 0"},
    {66059, "before take-off", {gauge::kCrew}, "on every call of phase 10 while the brakes (token 320) are above 10000"},
    {66079, "gear up", {gauge::kCrew}, "at \"V two\", and at a go-around"},
    {66060, "climb-out", {gauge::kCrew}, "at \"V two\", and at a go-around"},
    {65595, "flaps up", {gauge::kCrew}, "the climb-out (above 210 knots and 100 m), a go-around, after landing"},
    {66080, "gear down", {gauge::kCrew}, "the approach, on every call below 275 knots with the gear up"},
    {65599, "landing flaps", {gauge::kCrew}, "the approach, on every call below 230 knots with the flaps below 30"},
    {66073, "DUA heating off", {gauge::kCrew}, "after landing"},
    {65987, "APU key A", {gauge::kAi9, gauge::kCrew}, "token 130 at 8 or 9; the engineer after landing"},
    {65983, "APU key B", {gauge::kAi9}, "token 130 at 16308 or 16309"},
    {65992, "air-conditioning key A", {gauge::kAircond, gauge::kCrew}, "token 165 at 8 or 9; the engineer after landing"},
    {65988, "air-conditioning key B", {gauge::kAircond}, "token 165 at 16308 or 16309"},
    {65997, "after-landing key", {gauge::kCrew}, "the engineer after landing"},
    {66526, "Pan burst", {gauge::kPan}, "\"MyPan\" at 2 (110 times) or 3 (60 times), first"},
    {66528, "Pan burst end", {gauge::kPan}, "\"MyPan\" at 2, 10 times after 66526"},
    {66529, "Pan burst middle", {gauge::kPan}, "\"MyPan\" at 3, 50 times after 66526"},
    {66525, "Pan burst last", {gauge::kPan}, "\"MyPan\" at 3, 10 times at the end"},
    {66137, "window 125 closed", {gauge::kPan}, "panel window 125 was shown and the Pan gauge closed it (value 1)"},
    {66498, "tug heading", {gauge::kTug}, "the heading ordered to the tug: 182 × 65536 per degree (90° is 1073479695)"},
    {66499, "tug speed", {gauge::kTug}, "a forward tow begins (value 5)"},
    {66483, "pushback", {gauge::kTug}, "a back push begins; twice before its turn; once when the straight push ends"},
    {65538, "push turn left", {gauge::kTug}, "the turn of a back push with the steering lever left"},
    {65539, "push turn right", {gauge::kTug}, "the turn of a back push with the steering lever right"},
    {66533, "tug stop", {gauge::kTug}, "the direction lever to neutral, or the tow at the route's anchor"},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const KeyEventName> keyEventNames() { return kKeyEvents; }

const char* keyEventName(std::uint32_t id) {
  for (const KeyEventName& entry : kKeyEvents)
    if (entry.id == id) return entry.name;
  return nullptr;
}

// Joins the filled sender slots with a comma, and puts the separator in only once some text is
// there, so a single sender stands alone.
std::string keyEventSender(const KeyEventName& event) {
  std::string text;
  for (const char* sender : event.senders)
    if (sender != nullptr) text += (text.empty() ? "" : ", ") + std::string(sender);
  return text;
}

// An order of 1073479695 divided by 11927552 gives 90.0 to one decimal; the largest 32-bit value
// comes to about 360.1, so the result is never negative or far beyond a full circle.
double tugHeadingDegrees(std::uint32_t value) { return static_cast<double>(value) / kHeadingPerDegree; }

// An empty result tells keyEventWords to leave the value out, so an id whose value should be shown
// needs a branch here as well as its table row.
std::string keyEventValueWords(std::uint32_t id, std::uint32_t value) {
  if (id == kTugHeading) {
    char degrees[32];
    // At most five characters of number and the degree sign are written, well within the buffer.
    std::snprintf(degrees, sizeof degrees, "%.1f\u00b0", tugHeadingDegrees(value));
    return degrees;
  }
  // Zero is written out too: a tug speed of 0 gives "0", not an empty text.
  if (id == kTugSpeed || id == kSettingWithValue) return std::to_string(value);
  return {};
}

std::string keyEventWords(std::uint32_t id, std::uint32_t value) {
  const char* name = keyEventName(id);
  std::string words;
  // This case has to return before the name is used, since a std::string cannot be assigned from a
  // null pointer. Id 66999 with value 3 gives "key 66999 = 3", and with value 0 just "key 66999".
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
  // Id 65706 with value 500 becomes "after-start setting 500 (65706)". For gear up the text is
  // empty, so neither the value nor an extra space is added, whatever value was sent.
  if (const std::string shown = keyEventValueWords(id, value); !shown.empty()) {
    words += ' ';
    words += shown;
  }
  words += " (";
  words += std::to_string(id);
  words += ')';
  return words;
}

}  // namespace kavelsim
