// What an `expect` line looks for: the subject (command, key, wave, ...) and the modifiers after it
// (value, flags, a range, a count), shared by expect lines and the lines of an `expect order` block.
#ifndef KAVELSIM_SCENARIO_SUBJECTS_H
#define KAVELSIM_SCENARIO_SUBJECTS_H

#include <optional>
#include <string>
#include <vector>

#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

// The effect kinds an expectation may name, as written.
const std::vector<std::string>& effectSubjectWords();

// The subject after its kind word; gauges it names are noted for the check against the module.
EffectPattern parseSubject(Reader& reader, const std::string& kind, std::vector<GaugeReference>& gauges);

// Which modifiers a line may carry besides the pattern's own (value, flags).
struct ModifierRules {
  bool range = true;   // false inside an order block (the block has one range)
  bool count = true;   // false for var and order
  std::int64_t runTicks = 0;  // a range must end by the end of the run
};

struct Modifiers {
  std::optional<TickRange> range;
  std::optional<std::int64_t> count;
};

// `value V`, `flags F`, `at T` / `in A..B`, `once` / `never` / `count N`, in any order, to the end of
// the line; `pattern` is null for expectations without one (var, order).
Modifiers parseModifiers(Reader& reader, EffectPattern* pattern, const std::string& kind, const ModifierRules& rules);

// "A..B" or "T".
TickRange parseTicks(const std::string& text, int line);

}  // namespace kavelsim

#endif
