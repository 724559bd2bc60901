/*
 * Reads the `ground` set-up lines, the place they share with `position`, and the `expect ground`
 * conditions, word by word from a Reader. A mistake goes to failAt with its line number, and the
 * code after such a call relies on it not returning. GroundSetupLines remembers line numbers
 * between calls, so one object has to see all set-up lines of a scenario for its duplicate check
 * to work. groundTokenMistakes works later, on a parsed Scenario, and collects its mistakes in a
 * list instead of stopping at the first.
 */
#include "sim/scenario/ground_lines.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "module/catalogue.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/setup.h"
#include "sim/scenario/subjects.h"

namespace kavelsim {
namespace {

constexpr double kNorthPole = 90.0;
constexpr double kDateLine = 180.0;
constexpr double kHalfCircle = kDegreesPerTurn / 2.0;

// Both ends are allowed. The test is written as a negated "inside" because NaN fails both
// comparisons, so it is refused like any value outside.
double inRange(Reader& reader, const char* what, double low, double high, const char* unit) {
  const double value = reader.number(what);
  if (!(value >= low && value <= high))
    failAt(reader.line(), std::string(what) + " " + formatNumber(value) + " is out of range (" + formatNumber(low) +
                              " to " + formatNumber(high) + " " + unit + ")");
  return value;
}

std::vector<std::string> parameterNames() {
  std::vector<std::string> names;
  for (const GroundParameterInfo& info : kGroundParameters) names.emplace_back(info.name);
  return names;
}

// The nearest spellings, or else the names the word begins ("towSpeed" for towSpeedPerUnit).
std::vector<std::string> nearestParameters(const std::string& word, const std::vector<std::string>& names) {
  std::vector<std::string> near = nearestNames(word, names);
  // An empty word begins every name, so it returns here before the prefix search would suggest
  // them all.
  if (!near.empty() || word.empty()) return near;
  const auto lower = [](std::string text) {
    // The cast comes first because std::tolower is undefined for a negative char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const std::string& name : names)
    if (lower(name).starts_with(lower(word))) near.push_back(name);
  return near;
}

// The match is exact, capitals included. Null tells line() that the word is no parameter;
// otherwise the pointer leads into the constant table and stays valid.
const GroundParameterInfo* parameterNamed(const std::string& name) {
  for (const GroundParameterInfo& info : kGroundParameters)
    if (name == info.name) return &info;
  return nullptr;
}

void setParameter(Reader& reader, const GroundParameterInfo& info, GroundParameters& parameters) {
  reader.keyword("=");
  // A null member pointer marks the on/off entry. This branch writes brakeHolds by name, so a
  // second switch in the table would need its own handling here.
  if (info.value == nullptr) {
    const std::string word = reader.bare("on or off");
    if (word != "on" && word != "off")
      failAt(reader.line(), std::string(info.name) + " is on or off, not '" + shown(word) + "'");
    parameters.brakeHolds = word == "on";
    return;
  }
  const double value = reader.number("value");
  // The table decides whether 0 is allowed: `accel = 0` is refused, `pushSpeed = 0` is accepted.
  // NaN fails either form.
  const bool fits = info.positive ? value > 0.0 && value <= kLargestGroundParameter
                                  : value >= 0.0 && value <= kLargestGroundParameter;
  if (!fits)
    failAt(reader.line(), std::string(info.name) + " = " + formatNumber(value) + " is out of range (" +
                              (info.positive ? "above 0" : "from 0") + " to " + formatNumber(kLargestGroundParameter) +
                              " " + info.unit + ")");
  // The table row picks the field through its member pointer, so a new numeric parameter needs
  // only a field and a row.
  parameters.*info.value = value;
}

}  // namespace

GroundPlace parseGroundPlace(Reader& reader) {
  GroundPlace place;
  place.latitude = inRange(reader, "latitude", -kNorthPole, kNorthPole, "degrees");
  place.longitude = inRange(reader, "longitude", -kDateLine, kDateLine, "degrees");
  reader.keyword("heading");
  // Both 0 and 360 are accepted and kept as written, not folded into one.
  place.heading = inRange(reader, "heading", 0.0, kDegreesPerTurn, "degrees");
  return place;
}

void GroundSetupLines::line(Reader& reader, GroundSetup& setup) {
  // Zero means "not seen yet", so this counts on real line numbers being above 0. The number is
  // stored for the message about a later duplicate.
  const auto once = [&](int& seen, const std::string& what) {
    if (seen != 0)
      failAt(reader.line(), "a second " + what + " line (the first is line " + std::to_string(seen) + ")");
    seen = reader.line();
  };
  const auto setting = [&] {
    // Keeps only the earliest line. `ground on` and `ground off` do not come here, since they are
    // not settings that need the model.
    if (firstSetting_ == 0) firstSetting_ = reader.line();
  };
  const std::string word = reader.bare("on, off, start or a parameter");
  if (word == "on" || word == "off") {
    // On and off share one slot, so `ground off` after `ground on` is a duplicate too.
    once(onLine_, "ground on/off");
    setup.on = word == "on";
    setup.line = reader.line();
  } else if (word == "start") {
    once(startLine_, "ground start");
    setting();
    setup.start = parseGroundPlace(reader);
  } else if (const GroundParameterInfo* info = parameterNamed(word)) {
    // The map creates a missing entry as 0, which `once` reads as not seen. Only names found in
    // the table get this far.
    once(parameterLines_[word], "ground " + word);
    setting();
    setParameter(reader, *info, setup.parameters);
  } else {
    // The three plain words join the candidates for the spelling hint, while the message lists
    // them separately from the parameters.
    std::vector<std::string> words = {"on", "off", "start"};
    const std::vector<std::string> names = parameterNames();
    words.insert(words.end(), names.begin(), names.end());
    failAt(reader.line(), "unknown ground parameter '" + shown(word) + "' (ground takes on, off, start or one of " +
                              listed(names) + ")" + didYouMean(nearestParameters(word, words), "'"));
  }
  reader.end();
}

std::vector<ScenarioError> groundTokenMistakes(const Scenario& scenario) {
  std::vector<ScenarioError> mistakes;
  if (!scenario.ground.on) return mistakes;
  // The pole in token units: 90 * 40007000 / 360 = 10001750 metres.
  const double pole = latitudeToken(kNorthPole);
  const auto place = [&](std::uint32_t id, double value) {
    // Only latitude has a limit, the same on either side of the equator; longitude and heading
    // just have to be finite.
    return std::isfinite(value) && (id != kavel::token::kLatitude || std::fabs(value) <= pole);
  };
  for (const Action& action : scenario.actions) {
    const bool ramp = action.kind == Action::Kind::RampToken;
    if (action.kind != Action::Kind::Token && !ramp) continue;
    if (action.id != kavel::token::kLatitude && action.id != kavel::token::kLongitude && action.id != kavel::token::kHeading)
      continue;
    // A ramp is checked at both ends. A plain token has its one value here twice, and the break
    // below keeps each action to one mistake.
    for (const double value : {action.value, ramp ? action.to : action.value}) {
      if (place(action.id, value)) continue;
      mistakes.push_back(ScenarioError{
          action.line, "token " + std::to_string(action.id) + " = " + formatNumber(value) +
                           " gives the ground model no place (tokens 71, 72 and 86 take finite values, token 71 at most " +
                           formatNumber(pole) + " m from the equator); `position LAT LON heading H` writes all three"});
      break;
    }
  }
  return mistakes;
}

// The range must come in empty: a value already there makes the first `at` or `in` fail as a
// second range. Without either word it stays empty.
GroundCondition parseGroundExpectation(Reader& reader, std::int64_t runTicks, std::optional<TickRange>& range) {
  GroundCondition condition;
  // `never` reads well before the condition too: `expect ground never within 20 m of ...`.
  condition.never = reader.takeIf("never");
  const std::string what = reader.bare("within, heading or stopped");
  if (what == "within") {
    condition.what = GroundCondition::What::Within;
    condition.metres = reader.number("distance");
    // Zero is a valid distance; negative, infinite and NaN ones are refused.
    if (!(condition.metres >= 0.0 && std::isfinite(condition.metres)))
      failAt(reader.line(), "distance " + formatNumber(condition.metres) + " is out of range (metres, from 0)");
    // The distance's unit, written: `within 20 m of ...`.
    if (!reader.takeIf("m"))
      failAt(reader.line(), "a distance is in metres, written so: `within " + formatNumber(condition.metres) + " m of ...`" +
                                (reader.atEnd() ? std::string() : ", not `within " + formatNumber(condition.metres) + " " +
                                                                      shown(reader.peek()->text) + "`"));
    reader.keyword("of");
    if (reader.takeIf("anchor")) {
      condition.ofAnchor = true;
      condition.anchorFile = reader.string("a route file");
      checkRelativePath(condition.anchorFile, reader.line());
    } else {
      condition.place.latitude = inRange(reader, "latitude", -kNorthPole, kNorthPole, "degrees");
      condition.place.longitude = inRange(reader, "longitude", -kDateLine, kDateLine, "degrees");
    }
  } else if (what == "heading") {
    condition.what = GroundCondition::What::Heading;
    condition.heading = inRange(reader, "heading", 0.0, kDegreesPerTurn, "degrees");
    reader.keyword("within");
    // 180 degrees either side already covers the whole circle, so a wider tolerance would add
    // nothing.
    condition.tolerance = inRange(reader, "tolerance", 0.0, kHalfCircle, "degrees");
  } else if (what == "stopped") {
    condition.what = GroundCondition::What::Stopped;
  } else {
    failAt(reader.line(), "unknown ground expectation '" + shown(what) + "' (expect ground within, heading or stopped)" +
                              didYouMean(nearestNames(what, {"within", "heading", "stopped"}), "'"));
  }
  // The modifiers may come in either order, as in `never at end` or `at 100 never`.
  while (!reader.atEnd()) {
    const std::string word = reader.bare("a modifier");
    if (word == "never") {
      // Also catches a `never` before the condition followed by another after it.
      if (condition.never) failAt(reader.line(), "two nevers");
      condition.never = true;
      continue;
    }
    if (word != "at" && word != "in")
      failAt(reader.line(), "unexpected '" + shown(word) + "' in expect ground: expected at T, at end, in A..B or never" +
                                didYouMean(nearestNames(word, {"at", "in", "never"}), "'"));
    if (range) failAt(reader.line(), "two ranges");
    if (word == "in") {
      range = parseTicks(reader.bare("a range A..B"), reader.line());
    } else if (reader.takeIf("end")) {
      // The range alone would look the same as `at` with the number of the last tick, so the flag
      // keeps how it was written.
      condition.atEnd = true;
      range = TickRange{runTicks, runTicks};
    } else {
      const std::int64_t tick = reader.integer("tick (or end)", 0, kMaxRunTicks);
      range = TickRange{tick, tick};
    }
    // The last tick of the run still counts: with runTicks 500, `at 500` passes and a range ending
    // at 501 is refused.
    if (range->last > runTicks)
      failAt(reader.line(), "tick " + std::to_string(range->last) + " is after the end of the run (tick " +
                                std::to_string(runTicks) + ")");
  }
  return condition;
}

}  // namespace kavelsim
