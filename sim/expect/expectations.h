// A scenario's expectations, checked while the run goes on, against what each needs rather than a
// stored trace: an effect expectation keeps its count within its range and the few trace lines its
// failure report would show; an order block keeps its place in its list and looks only within its
// window; a `var` expectation looks at the host's value at the end of each tick it names. The file
// expectations are checked after the run, against the simulator folder (the current directory, after
// unload). Each failure prints its scenario line and the trace lines nearest to what it looked for.
#ifndef KAVELSIM_EXPECTATIONS_H
#define KAVELSIM_EXPECTATIONS_H

#include <array>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/expect/expectation_result.h"
#include "sim/expect/ground_checks.h"
#include "sim/host/simulation.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/trace.h"

namespace kavelsim {

inline constexpr std::size_t kNearestLines = 5;

// The trace lines nearest to a tick range, from the most telling tier that has any (lines the
// pattern matches, then lines of its subject, of its kind, any lines); among those the closest to
// the range, the earlier first where two are as close. Up to kNearestLines, kept as effects come.
class NearestLines {
 public:
  explicit NearestLines(TickRange target) : target_(target) {}

  // Most effects offered change nothing (a less telling tier, or farther than all of a full set):
  // those are turned away here, inline, before any line is touched.
  void offer(const Effect& effect, const Trace& trace, Closeness closeness) {
    if (count_ != 0 && closeness > tier_) return;
    if (count_ == kNearestLines && closeness == tier_ && distance(effect.tick) >= farthestDistance_) return;
    take(effect, trace, closeness);
  }
  // A later target, at or after every line offered so far (a `var` expectation's failing tick).
  void retarget(TickRange target);
  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kNearestLines; }
  Closeness tier() const { return count_ == 0 ? Closeness::Other : tier_; }
  bool seenKind() const { return count_ != 0 && tier_ != Closeness::Other; }

  // "  nearest trace lines:" and the lines in trace order, or `whenEmpty`.
  void print(std::ostream& report, const char* whenEmpty) const;

 private:
  // A line is formatted only when a report prints it.
  struct Line {
    std::int64_t tick = 0;
    std::uint64_t sequence = 0;
    KeptEffect effect;
  };
  std::int64_t distance(std::int64_t tick) const {
    if (tick < target_.first) return target_.first - tick;
    if (tick > target_.last) return tick - target_.last;
    return 0;
  }
  // An offer that changes the lines: a more telling tier, room left, or closer than the farthest.
  void take(const Effect& effect, const Trace& trace, Closeness closeness);
  void findFarthest();

  TickRange target_;
  const Trace* trace_ = nullptr;  // the trace the lines came from, which outlives the report
  Closeness tier_ = Closeness::Other;
  std::array<Line, kNearestLines> lines_{};
  std::size_t count_ = 0;
  std::size_t farthest_ = 0;  // once full: the line a closer one takes the place of
  std::int64_t farthestDistance_ = 0;  // and its distance from the target
  std::uint64_t sequence_ = 0;  // counts the lines taken: only their order matters
};

// What an `expect var` saw: the first tick of its range where the value was not the expected one.
struct VarOutcome {
  bool failed = false;
  bool missing = false;  // the name did not exist then
  std::int64_t tick = 0;
  double value = 0.0;
};

class ExpectationChecker final : public EffectListener, public TickWatcher {
 public:
  explicit ExpectationChecker(const Scenario& scenario);
  ExpectationChecker(const ExpectationChecker&) = delete;
  ExpectationChecker& operator=(const ExpectationChecker&) = delete;

  void onEffect(const Effect& effect, const Trace& trace) override;
  void endOfTick(std::int64_t tick, const PanelHost& host) override;
  // The `expect ground` lines look at this model's state at the end of each tick.
  void watchGround(const GroundModel& model) { ground_.watch(model); }

  // After the run: one result for each of the scenario's expectations, in the scenario's order.
  std::vector<ExpectationResult> results() const;

 private:
  struct EffectCheck {
    const Expectation* expectation;
    TickRange range;
    std::int64_t found = 0;
    bool settled = false;  // holds whatever comes
    NearestLines nearest;
    std::string crew;  // for a recording of the crew: where the crew stood at the end of the range
  };
  struct VarCheck {
    const Expectation* expectation;
    EffectPattern writes;  // module writes of the variable, for the report
    std::int32_t id = -1;  // once the name exists (names are never removed)
    VarOutcome outcome;
    NearestLines nearest;
  };
  struct OrderCheck {
    const Expectation* expectation;
    TickRange range;
    std::size_t item = 0;  // the item looked for
    std::int64_t lastTick = -1;
    bool done = false;
    NearestLines nearest;  // for the item looked for, since the one before it
    // Its nearest lines still take lines of any kind; once they hold the most they keep of the
    // item's kind or closer, only effects of that kind can change anything.
    bool hungry = true;
  };
  // A pattern whose nearest lines follow the effects of its kind.
  struct Watch {
    const EffectPattern* pattern;
    NearestLines* nearest;
    EffectCheck* counted;  // null for a `var` expectation
  };

  // Each writes the report of a failed expectation (the lines under its heading); true when it holds.
  bool reportEffect(const EffectCheck& check, std::ostream& report) const;
  bool reportVar(const VarCheck& check, std::ostream& report) const;
  bool reportOrder(const OrderCheck& check, std::ostream& report) const;
  // Offers the effect to an open order block; true when the block moves to another list.
  static bool feed(OrderCheck& check, const Effect& effect, const Trace& trace, const EffectContext& context);
  void feedOrders(const Effect& effect, const Trace& trace, const EffectContext& context);

  void followCrew(const Effect& effect, const Trace& trace);

  const Scenario& scenario_;
  std::vector<EffectCheck> effects_;
  // Followed only when an expectation looks for a recording of the crew; its checks by their last tick.
  std::optional<CrewFollower> crew_;
  std::vector<EffectCheck*> crewChecks_;
  std::size_t crewChecksDone_ = 0;
  std::vector<VarCheck> vars_;
  std::vector<OrderCheck> orders_;
  GroundChecks ground_;
  std::vector<std::vector<Watch>> byKind_;
  std::vector<Watch> starving_;        // no effect of their kind yet: any line is the nearest
  std::vector<OrderCheck*> pendingOrders_;              // before their range, the latest start first
  std::vector<OrderCheck*> hungryOrders_;
  std::vector<std::vector<OrderCheck*>> fedOrders_;    // by the kind of the item looked for
};

// The report of each failed expectation under "FILE:LINE: expectation failed: SOURCE", for results in
// the scenario's order; the number that failed.
std::size_t printFailures(std::ostream& report, const Scenario& scenario, std::span<const ExpectationResult> results);

}  // namespace kavelsim

#endif
