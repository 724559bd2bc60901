// A scenario's expectations, checked while the run goes on. Before the run each expectation is
// filed under its subject (a variable, a key id, a recording's path, a gauge, ...); an effect goes
// only to the expectations of its own subject, found by the variable's id or by a hash, so a run
// costs what its watched effects hold, not its effects times its expectations. A count keeps its
// number within its range, an order block its place in its list; a `var` expectation looks at the
// host's value at the end of each tick it names; the file expectations are checked after the run,
// against the simulator folder (the current directory, after unload). Nothing of the trace is
// kept: the lines a failure report shows come from a second run (failure_lines.h).
#ifndef KAVELSIM_EXPECTATIONS_H
#define KAVELSIM_EXPECTATIONS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/expect/expectation_result.h"
#include "sim/expect/ground_checks.h"
#include "sim/host/simulation.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/trace.h"

namespace kavelsim {

// What an `expect var` saw: the first tick of its range where the value was not the expected one.
struct VarOutcome {
  bool failed = false;
  bool missing = false;  // the name did not exist then
  std::int64_t tick = 0;
  double value = 0.0;
};

// A `var` expectation at the end of a tick (`runTicks`: after the end): failed when the tick is one
// it names and the value is not the one expected. `id` is the variable's, once found.
VarOutcome lookAtVar(const Expectation& expectation, std::int64_t tick, std::int64_t runTicks, const PanelHost& host,
                     std::int32_t& id);

class ExpectationChecker final : public EffectListener, public TickWatcher {
 public:
  explicit ExpectationChecker(const Scenario& scenario);
  ExpectationChecker(const ExpectationChecker&) = delete;
  ExpectationChecker& operator=(const ExpectationChecker&) = delete;

  void onEffect(const Effect& effect, const Trace& trace) override;
  // Only the variables a `set` expectation names: its count or order takes writes changed or not.
  bool hearsUnchangedWrites(std::string_view name) const override;
  void endOfTick(std::int64_t tick, const PanelHost& host) override;
  // The `expect ground` lines look at this model's state at the end of each tick.
  void watchGround(const GroundModel& model) { ground_.watch(model); }

  // After the run: one result for each of the scenario's expectations, in the scenario's order. A
  // failure says what was found; the trace lines nearest to it are FailureLines' to add.
  std::vector<ExpectationResult> results() const;
  // Of those, the failures whose report shows trace lines (all but the file expectations'), by index;
  // without results, every expectation whose report would.
  static std::vector<bool> needingLines(const Scenario& scenario, const std::vector<ExpectationResult>& results);
  static std::vector<bool> needingLines(const Scenario& scenario);

 private:
  struct EffectCheck {
    const Expectation* expectation;
    TickRange range;
    std::int64_t found = 0;
  };
  struct VarCheck {
    const Expectation* expectation;
    std::int32_t id = -1;  // once the name exists (names are never removed)
    VarOutcome outcome;
  };
  struct OrderCheck {
    const Expectation* expectation;
    TickRange range;
    std::size_t item = 0;  // the item looked for
    std::int64_t lastTick = -1;
  };
  // The expectations of one subject: the counts, and the order blocks whose next item is of it.
  struct Subject {
    std::vector<EffectCheck*> counts;
    std::vector<OrderCheck*> orders;
  };
  static constexpr std::int32_t kNoSubject = -1;
  static constexpr std::int32_t kNotLookedUp = -2;

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using TextSubjects = std::unordered_map<std::string, std::int32_t, TextHash, std::equal_to<>>;

  // The subject a pattern is filed under, made when new.
  std::int32_t subjectOf(const EffectPattern& pattern);
  // The subject of an effect, or kNoSubject when no expectation looks at it.
  std::int32_t subjectOf(const Effect& effect, const Trace& trace);
  std::int32_t gaugeSubject(std::size_t kind, std::uint32_t source, const Trace& trace);
  void advance(OrderCheck& order);

  const Scenario& scenario_;
  std::vector<EffectCheck> effects_;
  std::vector<VarCheck> vars_;
  // The ticks some `var` expectation looks at lie within these (none: an empty span).
  std::int64_t varsFrom_ = std::numeric_limits<std::int64_t>::max();
  std::int64_t varsTo_ = std::numeric_limits<std::int64_t>::min();
  std::vector<OrderCheck> orders_;
  GroundChecks ground_;
  std::vector<Subject> subjects_;
  std::vector<TextSubjects> byText_;    // by kind: variable names, paths, texts, gauges
  std::vector<std::unordered_map<std::uint32_t, std::int32_t>> byNumber_;  // by kind: ids, offsets
  std::vector<std::vector<std::int32_t>> byTextId_;        // by kind: by the number the host gives a text
  std::vector<std::vector<std::int32_t>> byGauge_;         // by kind: by trace source
  std::vector<std::int32_t> anyGauge_;                     // by kind: the effects of whatever gauge
  std::vector<OrderCheck*> moved_;                         // blocks an effect moved on
};

// The report of each failed expectation under "FILE:LINE: expectation failed: SOURCE", for results in
// the scenario's order; the number that failed.
std::size_t printFailures(std::ostream& report, const Scenario& scenario, std::span<const ExpectationResult> results);

}  // namespace kavelsim

#endif
