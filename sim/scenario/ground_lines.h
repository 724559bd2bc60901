// The scenario lines of kavelsim's ground model: the set-up lines `ground on`, `ground start LAT LON
// heading H` and `ground PARAM = V`, the action `position LAT LON heading H` (for every scenario, with the
// model or without), and the expectations `expect ground within D m of LAT LON | of anchor "FILE"`,
// `expect ground heading H within X` and `expect ground stopped`, with `at T`, `at end`, `in A..B` and
// `never` (after the condition, or before it: `expect ground never within ...`).
#ifndef KAVELSIM_GROUND_LINES_H
#define KAVELSIM_GROUND_LINES_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

// `LAT LON heading H` in degrees.
GroundPlace parseGroundPlace(Reader& reader);

// The set-up lines after the word "ground"; each may stand once.
class GroundSetupLines {
 public:
  void line(Reader& reader, GroundSetup& setup);
  // The first line that starts or tunes the model, 0 when none does: it needs `ground on`.
  int firstSettingLine() const { return firstSetting_; }

 private:
  int onLine_ = 0;
  int startLine_ = 0;
  int firstSetting_ = 0;
  std::map<std::string, int> parameterLines_;
};

// With the ground model on, each write of token 71, 72 or 86 that gives no place (a value that is not
// finite, or token 71 past a pole): the model would refuse it at run time, so a scenario that writes one
// in so many words is mistaken.
std::vector<ScenarioError> groundTokenMistakes(const Scenario& scenario);

// The rest of an `expect ground` line; `range` takes its `at T`, `at end` or `in A..B`.
GroundCondition parseGroundExpectation(Reader& reader, std::int64_t runTicks, std::optional<TickRange>& range);

}  // namespace kavelsim

#endif
