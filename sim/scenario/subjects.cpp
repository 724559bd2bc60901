#include "sim/scenario/subjects.h"

#include <limits>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

bool isAreaWord(const Word& word) {
  return !word.quoted && (word.text == "none" || parseInteger(word.text, 0, kUint32Max).has_value());
}

std::string modifierList(const EffectPattern* pattern, const ModifierRules& rules) {
  std::vector<std::string> words;
  if (pattern != nullptr && pattern->kind == EffectKind::Key) words.emplace_back("value V");
  if (pattern != nullptr && pattern->kind == EffectKind::Wave) words.emplace_back("flags F");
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

}  // namespace

const std::vector<std::string>& effectSubjectWords() {
  static const std::vector<std::string> words = {"command", "wave", "box",   "key",   "pause",
                                                 "window",  "set",  "ipc",   "image", "click"};
  return words;
}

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
  EffectPattern pattern;
  if (kind == "command") {
    pattern.kind = EffectKind::Command;
    pattern.text = reader.string("a command");
  } else if (kind == "wave") {
    pattern.kind = EffectKind::Wave;
    pattern.text = reader.string("a wave path");
  } else if (kind == "box") {
    pattern.kind = EffectKind::Box;
    pattern.text = reader.string("the box text");
  } else if (kind == "key") {
    pattern.kind = EffectKind::Key;
    pattern.id = reader.uint32("key event id");
  } else if (kind == "pause") {
    pattern.kind = EffectKind::Pause;
    pattern.id = reader.uint32("pause");
  } else if (kind == "window") {
    pattern.kind = EffectKind::Window;
    reader.keyword("close");
    pattern.id = reader.uint32("window id");
  } else if (kind == "set") {
    pattern.kind = EffectKind::Set;
    pattern.text = reader.string("a variable name");
    if (reader.takeIf("=")) pattern.setValue = reader.number("value");
  } else if (kind == "ipc") {
    pattern.kind = EffectKind::Ipc;
    const std::string direction = reader.bare("read or write");
    if (direction == "write") {
      pattern.ipcWrite = true;
      pattern.id = reader.uint32("offset");
      const std::string hex = reader.string("the bytes in hex");
      const auto bytes = parseHexBytes(hex);
      if (!bytes) failAt(reader.line(), "bad hex bytes \"" + shown(hex) + "\" (two hex digits a byte, as \"00FF\")");
      pattern.bytes = *bytes;
    } else if (direction == "read") {
      pattern.id = reader.uint32("offset");
      pattern.size = reader.uint32("size");
    } else {
      failAt(reader.line(), "expected read or write after ipc, found '" + shown(direction) + "'");
    }
  } else if (kind == "image") {
    pattern.kind = EffectKind::Image;
    pattern.text = reader.name("a gauge name");
    gauges.push_back(GaugeReference{reader.line(), pattern.text, true});
    pattern.id = reader.uint32("icon index");
    pattern.image = reader.uint32("image index");
  } else if (kind == "click") {
    pattern.kind = EffectKind::Click;
    const Word* next = reader.peek();
    if (next != nullptr && !isAreaWord(*next)) {
      pattern.text = reader.name("a gauge name");
      pattern.anyGauge = false;
      gauges.push_back(GaugeReference{reader.line(), pattern.text, true});
    }
    if (!reader.takeIf("none")) pattern.id = reader.uint32("area index (or none)");
  } else {
    std::vector<std::string> kinds = effectSubjectWords();
    kinds.insert(kinds.end(), {"var", "file", "order", "ground"});
    failAt(reader.line(), "unknown expectation '" + shown(kind) + "' (expect " + listed(kinds) + ")" +
                              didYouMean(nearestNames(kind, kinds), "'"));
  }
  return pattern;
}

Modifiers parseModifiers(Reader& reader, EffectPattern* pattern, const std::string& kind, const ModifierRules& rules) {
  Modifiers modifiers;
  const auto setRange = [&](TickRange range) {
    if (!rules.range) failAt(reader.line(), "a range does not belong here (an order block has one range, on its expect line)");
    if (modifiers.range) failAt(reader.line(), "two ranges");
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
  while (!reader.atEnd()) {
    const std::string word = reader.bare("a modifier");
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
    } else if (word == "value") {
      if (pattern == nullptr || pattern->kind != EffectKind::Key)
        failAt(reader.line(), "'value' belongs to key, not " + kind);
      if (pattern->keyValue) failAt(reader.line(), "two values");
      pattern->keyValue = static_cast<std::uint32_t>(reader.integer("key value", kInt32Min, kUint32Max));
    } else if (word == "flags") {
      if (pattern == nullptr || pattern->kind != EffectKind::Wave)
        failAt(reader.line(), "'flags' belongs to wave, not " + kind);
      if (pattern->flags) failAt(reader.line(), "two flags");
      pattern->flags = reader.uint32("flags");
    } else {
      failAt(reader.line(), "unexpected '" + shown(word) + "' in expect " + kind + ": expected " +
                                modifierList(pattern, rules) +
                                didYouMean(nearestNames(word, {"at", "in", "once", "never", "count", "value", "flags"}), "'"));
    }
  }
  return modifiers;
}

}  // namespace kavelsim
