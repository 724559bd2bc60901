// The trace lines a failure report shows: for each expectation that failed, the lines nearest to
// what it looked for. The checker (expectations.h) only counts as the run goes; the lines of the few
// that fail are gathered afterwards by a second run of the same scenario with FailureLines on its
// trace (the run is deterministic), so that a passing run never keeps a line.
#ifndef KAVELSIM_FAILURE_LINES_H
#define KAVELSIM_FAILURE_LINES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/expect/expectation_result.h"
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

// Gathers, over a run, the nearest lines of the expectations `failed` names (by their place in the
// scenario's expectations; effect, `var` and order expectations). Where no second run can be made
// (the module linked into the program), it follows every such expectation in the first.
class FailureLines final : public EffectListener, public TickWatcher {
 public:
  FailureLines(const Scenario& scenario, const std::vector<bool>& failed);
  FailureLines(const FailureLines&) = delete;
  FailureLines& operator=(const FailureLines&) = delete;

  void onEffect(const Effect& effect, const Trace& trace) override;
  void endOfTick(std::int64_t tick, const PanelHost& host) override;

  // After the run: the lines under the message of each of them that failed.
  void addTo(std::vector<ExpectationResult>& results) const;

 private:
  struct EffectLines {
    std::size_t index;  // in the scenario's expectations
    const Expectation* expectation;
    NearestLines nearest;
    std::string crew = {};  // for a recording of the crew: where the crew stood at the end of the range
  };
  struct VarLines {
    std::size_t index;
    const Expectation* expectation;
    EffectPattern writes;  // module writes of the variable
    std::int32_t id = -1;  // once the name exists (names are never removed)
    bool failed = false;
    NearestLines nearest;
  };
  struct OrderLines {
    std::size_t index;
    const Expectation* expectation;
    TickRange range;
    std::size_t item = 0;  // the item looked for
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
  };

  // Offers the effect to an open order block; true when the block moves to another list.
  static bool feed(OrderLines& order, const Effect& effect, const Trace& trace, const EffectContext& context);
  void feedOrders(const Effect& effect, const Trace& trace, const EffectContext& context);
  void followCrew(const Effect& effect, const Trace& trace);

  const Scenario& scenario_;
  std::vector<EffectLines> effects_;
  std::vector<VarLines> vars_;
  std::vector<OrderLines> orders_;
  std::vector<std::vector<Watch>> byKind_;
  std::vector<Watch> starving_;        // no effect of their kind yet: any line is the nearest
  std::vector<OrderLines*> pendingOrders_;              // before their range, the latest start first
  std::vector<OrderLines*> hungryOrders_;
  std::vector<std::vector<OrderLines*>> fedOrders_;    // by the kind of the item looked for
  // Followed when an expectation of the scenario looks for a recording of the crew; the failed ones
  // of those by their last tick.
  std::optional<CrewFollower> crew_;
  std::vector<EffectLines*> crewLines_;
  std::size_t crewLinesDone_ = 0;
  std::string crewAtEnd_;  // where the crew stood after the end hook
};

}  // namespace kavelsim

#endif
