/*
 * Reads the part of an expectation that follows its kind word. parseSubject takes the words that
 * belong to the kind and returns a pattern; parseModifiers then goes on with the same Reader to
 * the end of the line, completing that pattern in place and returning the range and count apart.
 * Both throw at the first mistake, and ModifierRules decides which modifiers the line may carry.
 */
#include "sim/scenario/subjects.h"

#include <limits>
#include <optional>
#include <utility>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// Builds the "expected ..." part of a message from what this line may really carry. With no
// pattern, no range and no count allowed, nothing is left but the end of the line.
std::string modifierList(const EffectPattern* pattern, const ModifierRules& rules) {
  std::vector<std::string> words;
  if (pattern != nullptr && !modifierShown(pattern->index()).empty()) words.emplace_back(modifierShown(pattern->index()));
  if (rules.range) {
    words.emplace_back("at T");
    words.emplace_back("in A..B");
  }
  if (rules.count) {
    words.emplace_back("once");
    words.emplace_back("never");
    words.emplace_back("count N");
  }
  return words.empty() ? "the end of the line" : listed(words);
}

// Every modifier's word: those of every line, then those of single kinds.
const std::vector<std::string>& modifierWords() {
  // Built on the first call and kept, as the list is the same for every line.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list = {"at", "in", "once", "never", "count"};
    list.insert(list.end(), kindModifierWords().begin(), kindModifierWords().end());
    return list;
  }();
  return words;
}

}  // namespace

const std::vector<std::string>& effectSubjectWords() { return expectableKindNames(); }

// "5..9" gives {5, 9} and a lone "5" gives {5, 5}, so callers handle one form only. Both ends are
// inclusive and the first is never after the last.
TickRange parseTicks(const std::string& text, int line) {
  const auto tick = [&](std::string_view part) {
    const auto value = parseInteger(part, 0, kMaxRunTicks);
    if (!value)
      failAt(line, "bad tick '" + shown(part) + "' (a tick is a whole number from 0 to " + std::to_string(kMaxRunTicks) +
                       "; a range is written A..B)");
    return *value;
  };
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) {
    const std::int64_t t = tick(text);
    return TickRange{t, t};
  }
  const TickRange range{tick(std::string_view(text).substr(0, dots)), tick(std::string_view(text).substr(dots + 2))};
  if (range.last < range.first) failAt(line, "range " + text + " ends before it starts");
  return range;
}

EffectPattern parseSubject(Reader& reader, const std::string& kind, std::vector<GaugeReference>& gauges) {
  // The callback notes a gauge with the line being read; mustBePlaced is set for each one an
  // expectation names.
  SubjectWords words(reader, [&](const std::string& gauge) { gauges.push_back(GaugeReference{reader.line(), gauge, true}); });
  if (std::optional<EffectPattern> pattern = readPattern(words, kind)) return std::move(*pattern);
  std::vector<std::string> kinds = effectSubjectWords();
  // These four have no effect pattern. They join a copy of the list, for the message and its
  // suggestions only.
  kinds.insert(kinds.end(), {"var", "file", "order", "ground"});
  failAt(reader.line(), "unknown expectation '" + shown(kind) + "' (expect " + listed(kinds) + ")" +
                            didYouMean(nearestNames(kind, kinds), "'"));
}

// Range and count may come in any order but each at most once: "at 5 in 2..9" is two ranges, "once
// never" two counts. One left out stays empty, which differs from a count of 0.
Modifiers parseModifiers(Reader& reader, EffectPattern* pattern, const std::string& kind, const ModifierRules& rules) {
  Modifiers modifiers;
  const auto setRange = [&](TickRange range) {
    if (!rules.range) failAt(reader.line(), "a range does not belong here (an order block has one range, on its expect line)");
    if (modifiers.range) failAt(reader.line(), "two ranges");
    // Checking the last tick is enough, since the first is never after it. With a run of 100, "at
    // 100" passes and "in 90..101" fails.
    if (range.last > rules.runTicks)
      failAt(reader.line(), "tick " + std::to_string(range.last) + " is after the end of the run (tick " +
                                std::to_string(rules.runTicks) + ")");
    modifiers.range = range;
  };
  const auto setCount = [&](std::int64_t count) {
    if (!rules.count) failAt(reader.line(), "a count does not belong here (expect " + kind + " takes no count)");
    if (modifiers.count) failAt(reader.line(), "two counts");
    modifiers.count = count;
  };
  // A modifier that takes a value says so when the line ends before it: `flags F`, not "missing flags".
  const auto needsValue = [&](const std::string& word, std::string_view shownForm) {
    if (reader.atEnd()) failAt(reader.line(), "'" + word + "' needs its value: `" + std::string(shownForm) + "`");
  };
  while (!reader.atEnd()) {
    const std::string word = reader.bare("a modifier");
    // These checks come before the value is taken, because the Reader's own message for a line
    // that ends early would not show the form to write.
    if (word == "at") needsValue(word, "at T");
    if (word == "in") needsValue(word, "in A..B");
    if (word == "count") needsValue(word, "count N");
    if (word == "at") {
      const std::int64_t tick = reader.integer("tick", 0, kMaxRunTicks);
      setRange(TickRange{tick, tick});
    } else if (word == "in") {
      setRange(parseTicks(reader.bare("a range A..B"), reader.line()));
    } else if (word == "once") {
      setCount(1);
    } else if (word == "never") {
      setCount(0);
    } else if (word == "count") {
      setCount(reader.integer("count", 0, std::numeric_limits<std::int64_t>::max()));
    } else if (const std::optional<std::size_t> owner = kindOfModifier(word)) {
      // The null test must come first, as index() and the dereference below need a pattern.
      // Ownership is tested before the value, so a modifier of another kind is reported as such
      // even when its value is missing too.
      if (pattern == nullptr || pattern->index() != *owner)
        failAt(reader.line(), "'" + word + "' belongs to " + std::string(kindName(*owner)) + ", not " + kind);
      needsValue(word, modifierShown(*owner));
      readModifier(*pattern, reader);
    } else {
      failAt(reader.line(), "unexpected '" + shown(word) + "' in expect " + kind + ": expected " +
                                modifierList(pattern, rules) +
                                didYouMean(nearestNames(word, modifierWords()), "'"));
    }
  }
  // The loop stops only at the end of the line, so callers have no leftover words to check for.
  return modifiers;
}

}  // namespace kavelsim
