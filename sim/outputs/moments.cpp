/*
 * Puts one recorded effect into words: the lane it belongs to, who acted, what happened, and a
 * subject that repeats can share. describe() chooses by the record's kind and cuts the arguments
 * at spaces or at " = ", while the small helpers turn numbers into phrases. Arguments that don't
 * parse are mostly shown as they came, so an odd record still yields a Moment. clockText stands
 * apart and formats a tick as minutes and seconds.
 */
#include "sim/outputs/moments.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "module/catalogue.h"
#include "module/gauge_names.h"
#include "module/sound.h"
#include "sim/interface/gauges.h"
#include "sim/interface/key_events.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::string_view kTugGauge = kavel::gauge_name::kTug;

// The gauge's actor as its row says; the start and end hooks load and save the cockpit state.
std::string actorOf(std::string_view source) {
  // The gauge table is asked first; a source that is neither in it nor a hook is named as it
  // stands.
  if (const GaugeRow* row = gaugeRow(source)) return std::string(row->actor);
  if (source == "start" || source == "end") return "cockpit state";
  return std::string(source);
}

std::string figureWords(double value) {
  // The choice ignores the fraction, so 2.4 reads as "walking away"; the fallback formats the
  // whole value.
  switch (truncateToInt32(value)) {
    case 0: return "gone";
    case 2: return "walking away";
    case 100: return std::string(kStandingBy);
    case 150: return std::string(kSignalling);
    default: return "figure " + formatNumber(value);
  }
}

// What the tug's state tells the panel's drawing of it.
std::string tugStateWords(double value) {
  switch (truncateToInt32(value)) {
    case 0: return ": gone";
    case 1: return ": ordered";
    case 100: return ": ready";
    case 150: return ": stopping";
    // The caller has already written the number, so an unnamed state such as 7 reads just "Tug
    // State 7".
    default: return "";
  }
}

std::string leverWords(std::string_view arguments) {
  const std::size_t space = arguments.find(' ');
  if (space == std::string_view::npos) return std::string(arguments);
  const std::string_view icon = arguments.substr(0, space);
  const std::string_view image = arguments.substr(space + 1);
  static constexpr const char* kDirection[] = {"back", "neutral", "forward"};
  static constexpr const char* kSteering[] = {"left", "centre", "right"};
  // The range 0 to 2 keeps the index inside both three-word tables. "1 2" becomes "direction lever
  // forward", while "1 3" falls through to the plain icon and image words.
  const auto position = parseInteger(image, 0, 2);
  if (icon == "1" && position) return std::string("direction lever ") + kDirection[*position];
  if (icon == "2" && position) return std::string("steering lever ") + kSteering[*position];
  return "icon " + std::string(icon) + " shows image " + std::string(image);
}

std::string iconWords(std::string_view arguments) {
  const std::size_t space = arguments.find(' ');
  if (space == std::string_view::npos) return "icon " + std::string(arguments);
  return "icon " + std::string(arguments.substr(0, space)) + " image " + std::string(arguments.substr(space + 1));
}

// "NAME = VALUE": the name may hold " = " itself, the value never does.
bool splitSet(std::string_view arguments, std::string_view& name, std::string_view& value) {
  // Searching from the right keeps a name whole: "A = B = 3" gives the name "A = B" and the value
  // "3". The 3 added below is the length of the separator.
  const std::size_t equals = arguments.rfind(" = ");
  if (equals == std::string_view::npos) return false;
  name = arguments.substr(0, equals);
  value = arguments.substr(equals + 3);
  return true;
}

}  // namespace

Moment describe(const EffectRecord& record) {
  Moment moment;
  const std::string_view kind = record.kind;
  const std::string_view args = record.arguments;
  moment.who = actorOf(record.source);
  // The default subject is the kind alone, so kinds that don't replace it, such as "pause" and
  // "box", share one subject whatever their arguments.
  moment.subject = std::string(kind);
  if (kind == "command") {
    // An empty path means that the command plays nothing; it then keeps its source's actor and the
    // lane that Moment starts with.
    const std::string_view path = playedPath(args);
    if (path.empty()) {
      moment.what = "command " + std::string(args);
    } else {
      moment.lane = Lane::Speech;
      moment.who = speakerOf(path);
      moment.what = "\"" + wordsOf(path) + "\"";
    }
    moment.subject = moment.what;
  } else if (kind == "wave") {
    moment.lane = Lane::Wave;
    moment.who = "sounds";
    // The flags follow the last space, so a path may hold spaces: "a b.wav 24" gives the path "a
    // b.wav" and both flag phrases, since 24 is 8 + 16. Flags that are absent or don't parse count
    // as 0.
    const std::size_t space = args.rfind(' ');
    const std::string_view path = args.substr(0, space);
    const std::int64_t flags =
        space == std::string_view::npos ? 0 : parseInteger(args.substr(space + 1), 0, 0xFFFFFFFF).value_or(0);
    moment.what = "\"" + wordsOf(path) + "\"";
    if ((flags & kavel::kWaveLoop) != 0) moment.what += " looping";
    if ((flags & kavel::kWaveNoStop) != 0) moment.what += " unless one plays";
    moment.subject = moment.what;
  } else if (kind == "key") {
    const std::size_t space = args.find(' ');
    const std::string_view id = args.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view() : args.substr(space + 1);
    moment.key = true;
    const auto number = parseInteger(id, 0, 0xFFFFFFFF);
    // A missing value counts as 0, but one that is present and doesn't parse sends the whole key
    // to the raw words below.
    const auto amount = value.empty() ? std::optional<std::int64_t>(0) : parseInteger(value, 0, 0xFFFFFFFF);
    if (number && amount) {
      // The parse range ends at 0xFFFFFFFF, so neither cast loses bits.
      const auto keyId = static_cast<std::uint32_t>(*number);
      const auto keyValue = static_cast<std::uint32_t>(*amount);
      moment.what = keyEventWords(keyId, keyValue);
      moment.valueWords = keyEventValueWords(keyId, keyValue);
    } else {
      moment.what = "key " + std::string(args);
    }
    // A key whose value says something (the tug's heading order as it steers) repeats as one subject.
    moment.subject = moment.valueWords.empty() ? moment.what : "key " + std::string(id);
  } else if (kind == "set") {
    std::string_view name;
    std::string_view value;
    if (splitSet(args, name, value)) {
      moment.value = parseNumber(value);
      // The name alone is the subject, so successive values of one variable belong together.
      // `value` stays empty when the text is no number, and the branches below then show the text.
      moment.subject = std::string(name);
      if (name == kavel::var::kMaintenanceMan) {
        moment.lane = Lane::Mechanic;
        moment.who = "mechanic";
        moment.what = moment.value ? figureWords(*moment.value) : std::string(value);
      } else if (name == kavel::var::kBiKkp && record.source == kavel::gauge_name::kCrew) {
        // The crew takes every press of its button and sets it back: the press shows only so.
        moment.lane = Lane::Panel;
        moment.who = "pilot";
        moment.what = "presses the crew button";
      } else if (name == kavel::var::kTugState) {
        moment.lane = Lane::TugState;
        moment.who = "tug";
        moment.what = "Tug State " + std::string(value) + (moment.value ? tugStateWords(*moment.value) : "");
      } else {
        moment.what = std::string(name) + " = " + std::string(value);
      }
    } else {
      moment.what = std::string(args);
    }
  } else if (kind == "box") {
    moment.what = "message box \"" + std::string(args) + "\"";
  } else if (kind == "pause") {
    moment.what = "pause " + std::string(args) + " ms";
  } else if (kind == "window") {
    moment.what = "panel window " + std::string(args);
  } else if (kind == "ipc") {
    moment.lane = Lane::Ipc;
    moment.what = std::string(record.source) + " " + std::string(args);
    moment.who = "IPC peer";
    // Finds the second space, so "a b c" gives a subject ending in "a b" and leaves out what
    // varies after it. With one space or none the search ends at npos and the subject takes all
    // the arguments; npos + 1 wraps to 0, which is a valid place to start.
    const std::size_t second = args.find(' ', args.find(' ') + 1);
    moment.subject = std::string(record.source) + " " + std::string(args.substr(0, second));
  } else if (kind == "click") {
    moment.lane = Lane::Panel;
    moment.who = "pilot";
    // The last word is the area and all before it the position: "10 20 3" reads "at 10 20, area
    // 3", and "10 20 none" ends in ", no area".
    const std::size_t last = args.rfind(' ');
    moment.what = "clicks " + std::string(record.source) + " at " + std::string(args.substr(0, last)) +
                  (args.substr(last + 1) == "none" ? ", no area" : ", area " + std::string(args.substr(last + 1)));
    moment.subject = moment.what;
  } else if (kind == "image") {
    moment.lane = Lane::Panel;
    moment.who = "panel";
    moment.what = std::string(record.source) + " " +
                  (record.source == kTugGauge ? leverWords(args) : iconWords(args));
    moment.subject = moment.what;
  } else {
    // A kind not named above is still shown, as its own word followed by its arguments.
    moment.what = std::string(kind) + " " + std::string(args);
  }
  return moment;
}

std::string clockText(std::int64_t tick, double rate) {
  // Rounds down, so a second shows once it is complete: tick 1115 at rate 18 is 61.9 seconds and
  // gives "01:01". A rate of zero or less gives "00:00", as a negative tick does. Minutes don't
  // roll over into hours, so 75 minutes read "75:00".
  const double seconds = rate > 0.0 ? std::floor(static_cast<double>(tick) / rate) : 0.0;
  const std::int64_t whole = std::max<std::int64_t>(0, truncateToInt64(seconds));
  const std::int64_t minutes = whole / 60;
  const std::int64_t rest = whole % 60;
  const std::string tens = minutes < 10 ? "0" : "";
  return tens + std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace kavelsim
