/*
 * Builds the report as one self-contained HTML page: the run as a JSON block, with the styles,
 * scripts, pictures and audio written into the page. reportPage walks the scenario, the history
 * and the checker's results, writing through a small JSON writer that places the commas, while
 * helpers turn ramps and sets into curves and thin long ones. The page's security policy names its
 * scripts and style by hash, so the text that is hashed and the text that is written come from the
 * same stored strings.
 */
#include "sim/outputs/report/report.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "module/catalogue.h"
#include "sim/host/simulation.h"
#include "sim/interface/recordings.h"
#include "sim/interface/tokens.h"
#include "sim/outputs/report/report_page.h"
#include "sim/outputs/report/sha256.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// A long ramp keeps at most this many points; the page draws lines between them.
constexpr std::size_t kMostRampPoints = 3000;
// A run of up to this many ticks keeps every tick of its ramps; a longer one a tick in so many.
constexpr std::int64_t kRunKeepingEveryRampTick = 60000;
// A whole curve keeps at most this many (boundedCurve): a long run's many ramps and steps.
constexpr std::size_t kMostCurvePoints = 20000;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::string_view bytes) {
  std::string out;
  // Four characters for each group of three bytes, a partial last group included.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to unsigned char comes first: where char is signed, a byte from 0x80 up would
    // otherwise spread ones into the upper bits. The two bytes of "Hi" make 0x486900 and come out
    // as "SGk=", the missing third byte shown by the padding.
    std::uint32_t word = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
    out.push_back(kBase64[(word >> 18) & 63]);
    out.push_back(kBase64[(word >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[(word >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kBase64[word & 63] : '=');
  }
  return out;
}

// A script or a style block as the content security policy names it.
std::string policyHash(std::string_view text) {
  // The policy takes the raw 32 bytes in base64, not hex digits; the single quotes are part of its
  // syntax.
  const std::array<std::uint8_t, 32> digest = sha256(text);
  return "'sha256-" + base64(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) + "'";
}

// A script or a style as its element holds it: from a line of its own. The policy hashes this text.
std::string elementText(std::string_view file) {
  std::string text;
  text.reserve(file.size() + 1);
  text += '\n';
  text += file;
  return text;
}

// Built at the first call and kept. The policy and the page both read this string, so the hash
// fits the element byte for byte.
const std::string& reportErrorCounter() {
  static const std::string text = elementText(kReportErrorCounterFile);
  return text;
}

const std::string& reportStyle() {
  static const std::string text = elementText(kReportStyleFile);
  return text;
}

const std::string& reportScript() {
  static const std::string text = elementText(kReportScriptFile);
  return text;
}

// Nothing but the page's own scripts and styles, and the pictures and audio it carries.
const std::string& reportPolicy() {
  // default-src 'none' refuses every kind of content not listed after it. A script or style added
  // to the page needs its own hash here, or the browser will not run or apply it.
  static const std::string policy =
      "<meta http-equiv=\"Content-Security-Policy\"\n      content=\"default-src 'none'; img-src data:; media-src data:; "
      "style-src " + policyHash(reportStyle()) + "; script-src " + policyHash(reportErrorCounter()) + " " +
      policyHash(reportScript()) + "\">\n";
  return policy;
}

// A number JSON can hold: non-finite values are drawn as 0.
std::string jsonNumber(double value) {
  // JSON has no way to write NaN or infinity.
  if (!std::isfinite(value)) return "0";
  // Negative zero compares equal to 0.0, so it is written as plain 0.
  return formatNumber(value == 0.0 ? 0.0 : value);
}

std::string jsonNumber(std::int64_t value) { return std::to_string(value); }

// Appends JSON text and puts the commas in by itself. It checks no structure: the caller must
// match its brackets and follow each key with one value.
class Json {
 public:
  Json& raw(std::string_view text) {
    text_ += text;
    return *this;
  }
  Json& str(std::string_view text) {
    comma();
    text_ += scriptJsonString(text);
    return *this;
  }
  Json& num(double value) {
    comma();
    text_ += jsonNumber(value);
    return *this;
  }
  Json& num(std::int64_t value) {
    comma();
    text_ += jsonNumber(value);
    return *this;
  }
  Json& null() {
    comma();
    text_ += "null";
    return *this;
  }
  Json& boolean(bool value) {
    comma();
    text_ += value ? "true" : "false";
    return *this;
  }
  Json& key(std::string_view name) {
    comma();
    text_ += scriptJsonString(name);
    text_ += ':';
    // The value after the colon must not get a comma.
    fresh_ = true;
    return *this;
  }
  Json& open(char bracket) {
    comma();
    text_ += bracket;
    fresh_ = true;
    return *this;
  }
  Json& close(char bracket) {
    text_ += bracket;
    // Whatever follows a closed bracket is a sibling and needs a comma, even when the brackets
    // were empty.
    fresh_ = false;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  // `fresh_` means that nothing stands before the next item in its bracket. For open('['), num(1),
  // num(2) the first number finds it true and clears it, the second writes the comma: [1,2.
  void comma() {
    if (!fresh_ && !text_.empty()) text_ += ',';
    fresh_ = false;
  }
  std::string text_;
  bool fresh_ = true;
};

// Each step becomes an array read by position: tick, value, label.
void steps(Json& json, const char* name, const std::vector<Step>& list) {
  json.key(name).open('[');
  for (const Step& step : list) json.open('[').num(step.tick).num(step.value).str(step.label).close(']');
  json.close(']');
}

// Speakers in the cockpit's order, then the other lanes of marks in the order they first act.
std::vector<const MarkLane*> markLanes(const RunHistory& history, bool speakers) {
  static constexpr const char* kSpeakers[] = {"flight engineer", "co-pilot", "crew", "mechanic", "stewardess"};
  const auto isSpeaker = [](const std::string& name) {
    return std::find_if(std::begin(kSpeakers), std::end(kSpeakers), [&](const char* s) { return name == s; }) !=
           std::end(kSpeakers);
  };
  std::vector<const MarkLane*> lanes;
  if (speakers) {
    // The names form the outer loop, so their order here decides the order on the page, whatever
    // order the history holds. Lanes without spans are left out, and the returned pointers refer
    // into `history`.
    for (const char* speaker : kSpeakers)
      for (const MarkLane& lane : history.lanes)
        if (lane.name == speaker && !lane.spans.empty()) lanes.push_back(&lane);
    return lanes;
  }
  for (const MarkLane& lane : history.lanes)
    if (!isSpeaker(lane.name) && !lane.spans.empty()) lanes.push_back(&lane);
  return lanes;
}

void spans(Json& json, const std::vector<Span>& list) {
  json.open('[');
  // By position: first tick, last tick, number of effects, first words, last words.
  for (const Span& span : list)
    json.open('[').num(span.first).num(span.last).num(span.effects).str(span.firstWhat).str(span.lastWhat).close(']');
  json.close(']');
}

void markLanesJson(Json& json, const char* name, const std::vector<const MarkLane*>& lanes) {
  json.key(name).open('[');
  for (const MarkLane* lane : lanes) {
    json.open('{').key("name").str(lane->name).key("spans");
    spans(json, lane->spans);
    json.close('}');
  }
  json.close(']');
}

// A curve of more points than the page draws across its width keeps, of each stretch of ticks, its
// first, lowest, highest and last point: the line's shape at any zoom that shows the whole run.
std::vector<std::pair<std::int64_t, double>> boundedCurve(std::vector<std::pair<std::int64_t, double>> points,
                                                          std::int64_t runTicks) {
  if (points.size() <= kMostCurvePoints) return points;
  // Four points kept from each of about 5000 stretches: a run of 1000000 ticks is cut into
  // stretches of 200.
  const std::int64_t stretch = std::max<std::int64_t>(1, runTicks / static_cast<std::int64_t>(kMostCurvePoints / 4));
  std::vector<std::pair<std::int64_t, double>> kept;
  for (std::size_t i = 0; i < points.size();) {
    const std::int64_t bucket = points[i].first / stretch;
    std::size_t end = i;
    std::size_t lowest = i;
    std::size_t highest = i;
    // Needs the points in tick order. Point `i` is in its own stretch, so `end` moves on by at
    // least one and the outer loop advances.
    while (end < points.size() && points[end].first / stretch == bucket) {
      if (points[end].second < points[lowest].second) lowest = end;
      if (points[end].second > points[highest].second) highest = end;
      ++end;
    }
    // The lowest and highest are put in the order they occur, so the four indexes never go back in
    // time.
    std::size_t picked[] = {i, std::min(lowest, highest), std::max(lowest, highest), end - 1};
    // Equal indexes are neighbours in that order and are written once: a stretch of a single point
    // keeps one, not four.
    for (std::size_t k = 0; k < std::size(picked); ++k)
      if (k == 0 || picked[k] != picked[k - 1]) kept.push_back(points[picked[k]]);
    i = end;
  }
  return kept;
}

// Returns the words for a range and sets `from` and `to` to its ends within the run. The words use
// the clamped ends: 900..1200 in a run of 1000 ticks reads "900..1000".
std::string rangeOf(const Expectation& expectation, std::int64_t runTicks, std::int64_t& from, std::int64_t& to) {
  if (!expectation.range) {
    from = 0;
    to = runTicks;
    return "whole run";
  }
  from = std::clamp<std::int64_t>(expectation.range->first, 0, runTicks);
  to = std::clamp<std::int64_t>(expectation.range->last, 0, runTicks);
  return from == to ? "at " + std::to_string(from) : std::to_string(from) + ".." + std::to_string(to);
}

// Metres on the map to the centimetre: the page draws them, and the page stays small.
double centimetres(double metres) { return std::isfinite(metres) ? std::round(metres * 100.0) / 100.0 : 0.0; }

void pointJson(Json& json, const PlanePoint& point) {
  json.open('[').num(centimetres(point.east)).num(centimetres(point.north)).close(']');
}

void groundJson(Json& json, const GroundTrack* track) {
  json.key("ground");
  // The key is written even without a ground track, with null as its value.
  if (track == nullptr) {
    json.null();
    return;
  }
  json.open('{').key("samples").open('[');
  for (const TrackSample& sample : track->samples) {
    // By position: tick, east, north, heading to a tenth of a degree, speed to two decimals, mode
    // number.
    json.open('[').num(sample.tick).num(centimetres(sample.at.east)).num(centimetres(sample.at.north));
    json.num(std::round(sample.heading * 10.0) / 10.0).num(centimetres(sample.speed));
    json.num(static_cast<std::int64_t>(sample.mode)).close(']');
  }
  json.close(']').key("marks").open('[');
  for (const TrackMark& mark : track->marks)
    json.open('[').num(mark.tick).num(centimetres(mark.at.east)).num(centimetres(mark.at.north)).str(mark.label).close(']');
  json.close(']').key("routes").open('[');
  for (const TrackRoute& route : track->routes) {
    json.open('{').key("name").str(route.name).key("anchor");
    pointJson(json, route.anchor);
    json.key("rows").open('[');
    for (const auto& row : route.rows) {
      json.open('[');
      for (const PlanePoint& point : row) pointJson(json, point);
      json.close(']');
    }
    json.close(']').close('}');
  }
  json.close(']').key("arrival").open('[').num(centimetres(track->arrivalEast)).num(centimetres(track->arrivalNorth));
  json.close(']').close('}');
}

// The tick in which an audio frame falls, rounded down. At 44100 frames and 18 ticks a second,
// frame 50000 gives 20.4, so tick 20.
std::int64_t tickOfFrame(std::int64_t frame, const SoundTiming& timing) {
  const double tick = std::floor(static_cast<double>(frame) * timing.ticksPerSecond /
                                 static_cast<double>(timing.framesPerSecond));
  return truncateToInt64(tick);
}

}  // namespace

// Quotes text as a JSON string that can stand inside a script element. Bytes from 0x80 up are
// otherwise copied as they are, so the text should be UTF-8.
std::string scriptJsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Markup characters are escaped too, so that nothing in a string can end the script element.
    if (byte < 0x20 || byte == 0x7F || byte == '<' || byte == '>' || byte == '&' || byte == '\'' || byte == '"' ||
        byte == '\\') {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    } else if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // E2 80 A8 and E2 80 A9 are the UTF-8 forms of the line and paragraph separators, which
      // older JavaScript takes as line ends within a string.
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Skips the other two bytes of the character; the loop itself steps over the first.
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  out += '"';
  return out;
}

// Turns a token's sets and ramps into the points of one line over the run. The changes are
// collected action by action, sorted by tick and then joined, with a vertical step wherever a
// value jumps.
std::vector<std::pair<std::int64_t, double>> tokenSeries(const Scenario& scenario, std::uint32_t token) {
  struct Change {
    std::int64_t tick;
    // The action's place in the scenario, which settles the order of changes at the same tick.
    std::size_t order;
    double value;
    bool jump;  // a set, or a ramp's first value: the curve steps there
  };
  std::vector<Change> changes;
  for (std::size_t i = 0; i < scenario.actions.size(); ++i) {
    const Action& action = scenario.actions[i];
    if (action.id != token) continue;
    // Both ends are brought within the run, so no point falls outside 0..runTicks.
    const std::int64_t first = std::clamp<std::int64_t>(action.ticks.first, 0, scenario.runTicks);
    const std::int64_t last = std::clamp<std::int64_t>(action.ticks.last, 0, scenario.runTicks);
    if (action.kind == Action::Kind::Token) {
      changes.push_back(Change{first, i, action.value, true});
    } else if (action.kind == Action::Kind::RampToken) {
      // The ramp's ends and enough points between them for its line.
      // Of a long run's many ramps, no more points than its whole curve keeps.
      const std::int64_t length = last - first;
      // The largest of three steps wins: a ramp of 9000 ticks alone would take every third tick,
      // but in a run of 600000 ticks it takes every tenth.
      const std::int64_t step = std::max({std::int64_t{1}, length / static_cast<std::int64_t>(kMostRampPoints),
                                          scenario.runTicks / kRunKeepingEveryRampTick});
      for (std::int64_t t = first; t < last; t += step) {
        // Only the ramp's first point can jump; the later ones are joined by a slope.
        changes.push_back(Change{t, i, rampValue(action, t), t == first});
      }
      // Added apart because the loop stops short of `last` and its step may pass over it. A ramp
      // of no length has just this point, which then counts as a jump.
      changes.push_back(Change{last, i, action.to, last == first});
    }
  }
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::pair<std::int64_t, double>> series;
  // The token counts as 0 from the start until something changes it.
  series.emplace_back(0, 0.0);
  for (const Change& change : changes) {
    // One tick ends with one value: the later action replaces the earlier one, and a change at
    // tick 0 replaces the starting 0.
    if (series.back().first == change.tick) {
      series.back().second = change.value;
      continue;
    }
    // Ends the old level at this tick before the new one begins. A set to 5 at tick 100 gives (0,
    // 0), (100, 0), (100, 5), not a slope from 0 to 100. An unchanged value needs no such corner.
    if (change.jump && !sameNumber(series.back().second, change.value))
      series.emplace_back(change.tick, series.back().second);  // held until here
    series.emplace_back(change.tick, change.value);
  }
  return series;
}

// `scenario` and `history` must not be null; `ground` may be. The data is written in full before
// the page is put together around it.
std::string reportPage(const ReportInput& input) {
  const Scenario& scenario = *input.scenario;
  const RunHistory& history = *input.history;
  Json json;
  json.open('{');
  json.key("title").str(scenario.path);
  json.key("ticks").num(scenario.runTicks);
  json.key("rate").num(scenario.clock.rate);
  steps(json, "phases", history.phases);
  markLanesJson(json, "speakers", markLanes(history, true));
  markLanesJson(json, "others", markLanes(history, false));
  json.key("hands");
  spans(json, history.hands);
  steps(json, "mechanic", history.mechanic);
  steps(json, "tugState", history.tugState);
  json.key("waves").open('[');
  for (const Play& play : input.waves) {
    // `play.request` is an index into the history's sounds and must lie within it. The end tick
    // below is held to at least the request's tick, so that no wave has a negative length.
    const SoundRequest& request = history.sounds[play.request];
    json.open('[')
        .num(request.tick)
        .num(std::max(request.tick, tickOfFrame(play.end, input.timing)))
        .str(wordsOf(request.path) + (play.loop ? " (looping)" : ""))
        .boolean(play.dropped)
        .close(']');
  }
  json.close(']');
  // Each lane of curves is named with its unit; each curve by its token.
  struct Curve {
    const char* lane;
    std::uint32_t token;
  };
  static constexpr Curve kCurves[] = {
      {"height, m", kavel::token::kHeight},
      {"speed, knots", kavel::token::kAirspeed},
      {"engine speeds, %", kavel::token::kEngine1Speed},
      {"engine speeds, %", kavel::token::kEngine2Speed},
      {"engine speeds, %", kavel::token::kEngine3Speed},
  };
  json.key("curves").open('[');
  for (const Curve& curve : kCurves) {
    // Null for a token without a note; the curve is then named "token" with its number and has no
    // unit.
    const interface::TokenNote* note = tokenNoteOf(curve.token);
    json.open('{').key("lane").str(curve.lane);
    json.key("name").str(std::string(note ? note->name : "token") + " (token " + std::to_string(curve.token) + ")");
    json.key("unit").str(note ? note->suffix : "").key("points").open('[');
    for (const auto& [tick, value] : boundedCurve(tokenSeries(scenario, curve.token), scenario.runTicks))
      json.open('[').num(tick).num(value).close(']');
    json.close(']').close('}');
  }
  json.close(']');
  json.key("expectations").open('[');
  for (std::size_t i = 0; i < scenario.expectations.size(); ++i) {
    const Expectation& expectation = scenario.expectations[i];
    // An expectation the checker gave no result for is not shown as holding.
    const ExpectationResult* result = i < input.results.size() ? &input.results[i] : nullptr;
    std::int64_t from = 0;
    std::int64_t to = 0;
    // Also fills `from` and `to`, so it must come before they are written.
    const std::string range = rangeOf(expectation, scenario.runTicks, from, to);
    json.open('{')
        .key("line").num(static_cast<std::int64_t>(expectation.line))
        .key("text").str(expectation.source)
        .key("ok").boolean(result != nullptr && result->holds)
        .key("detail").str(result != nullptr ? result->message : std::string())
        .key("from").num(from)
        .key("to").num(to)
        .key("range").str(range)
        .close('}');
  }
  json.close(']');
  json.key("pictures").open('[');
  for (const PanelPicture& picture : input.pictures) {
    json.open('{').key("tick").num(picture.tick).key("gauge").str(picture.gauge);
    // The PNG is binary, which a JSON string cannot carry, so it goes in as base64.
    json.key("png").str(base64(picture.png)).close('}');
  }
  json.close(']');
  json.key("picturesNote").str(input.picturesNote);
  json.key("audio").str(input.audio.empty() ? std::string() : base64(input.audio));
  json.key("audioNote").str(input.audioNote);
  groundJson(json, input.ground);
  json.close('}');

  std::string page = kReportTop;
  // The policy must come before the first style and script, since a policy in a meta element does
  // not cover what precedes it.
  page += reportPolicy();
  page += kReportTitle;
  // Nothing may be put between the tag and the text, not even a newline: the browser hashes all
  // that the element holds.
  page.append("<script>").append(reportErrorCounter()).append("</script>\n");
  page.append("<style>").append(reportStyle()).append("</style>\n");
  page += kReportBody;
  // A type the browser does not execute, so the block is only data and needs no hash in the
  // policy.
  page += "<script type=\"application/json\" id=\"run-data\">";
  page += json.text();
  page += "</script>\n";
  // Placed after the body and the data, so both are already parsed when this script runs.
  page.append("<script>").append(reportScript()).append("</script>\n");
  page += kReportEnd;
  return page;
}

}  // namespace kavelsim
