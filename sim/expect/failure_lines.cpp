/*
 * Collects, while a run goes on, the few trace lines closest to what each chosen expectation
 * looked for, and appends them to the failure messages afterwards. The constructor sorts those
 * expectations into effect, `var` and order records and builds watch lists that point into the
 * records. Each effect then goes to the watches of its own kind, to watches that have no line of
 * their kind yet, and to the order blocks whose range has opened. The end of a tick settles the
 * `var` records and the crew's position. Printing comes last and reads the Trace, so the Trace
 * must still be alive then.
 */
#include "sim/expect/failure_lines.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "module/catalogue.h"
#include "module/gauge_names.h"
#include "sim/expect/expectations.h"
#include "sim/interface/recordings.h"

namespace kavelsim {
namespace {

constexpr std::int64_t kLastTick = std::numeric_limits<std::int64_t>::max();
// Before a `var` expectation fails, its nearest lines are the latest ones: a target after them all.
constexpr TickRange kLater{kLastTick, kLastTick};
const TickRange kWholeRun{};
// A command that plays a recording of the crew's folder.
constexpr std::string_view kCrewRecordings = "play gauges\\Kavel_cfg\\crew\\";
constexpr std::string_view kCrewGauge = kavel::gauge_name::kCrew;

bool looksForCrewRecording(const Expectation& expectation) {
  const auto* command = std::get_if<CommandEffect::Pattern>(&expectation.pattern);
  return expectation.kind == Expectation::Kind::Effect && command != nullptr &&
         command->text.find(kCrewRecordings) != std::string::npos;
}

// Fills a hole with the last item, so order is not kept and the same index is tested again:
// dropping the first of a, b, c puts c first, and c is looked at next. `drop` runs exactly once
// per item, which lets callers collect items from inside it.
template <typename Item, typename Drop>
void dropIf(std::vector<Item>& items, Drop drop) {
  for (std::size_t i = 0; i < items.size();) {
    if (drop(items[i])) {
      items[i] = items.back();
      items.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace

// --- Nearest lines ------------------------------------------------------------------------------------

void NearestLines::take(const Effect& effect, const Trace& trace, Closeness closeness) {
  const std::uint64_t sequence = sequence_++;
  // A smaller Closeness tells more, so the first line of a better tier throws out the whole set;
  // lines of different tiers are never mixed.
  if (count_ == 0 || closeness < tier_) {
    tier_ = closeness;
    count_ = 0;
  }
  Line* slot = nullptr;
  if (count_ < kNearestLines) {
    slot = &lines_[count_++];
  } else {
    // The farthest, the later of two as far, goes: this one is closer (offer saw to that) and the latest.
    slot = &lines_[farthest_];
  }
  slot->tick = effect.tick;
  slot->sequence = sequence;
  slot->effect.keep(effect);
  trace_ = &trace;
  // The farthest line matters only once the set is full, since until then `offer` turns nothing
  // away by distance.
  if (count_ == kNearestLines) findFarthest();
}

// The cached distance belongs to the old target and must be worked out anew. With target 10 and
// lines at ticks 3, 6, 8, 9 and 10, the farthest is 3 at distance 7, so a later effect at tick 12
// (distance 2) still takes its place.
void NearestLines::retarget(TickRange target) {
  target_ = target;
  if (count_ == kNearestLines) findFarthest();
}

void NearestLines::findFarthest() {
  farthest_ = 0;
  farthestDistance_ = distance(lines_[0].tick);
  for (std::size_t i = 1; i < count_; ++i) {
    const std::int64_t far = distance(lines_[i].tick);
    // On equal distance the later line is the one to give way: for a target of 10 to 20, ticks 8
    // and 22 are both 2 away, and 22 goes.
    if (far > farthestDistance_ || (far == farthestDistance_ && lines_[i].sequence > lines_[farthest_].sequence)) {
      farthest_ = i;
      farthestDistance_ = far;
    }
  }
}

void NearestLines::print(std::ostream& report, const char* whenEmpty) const {
  if (count_ == 0) {
    report << "  " << whenEmpty << "\n";
    return;
  }
  std::array<const Line*, kNearestLines> shown{};
  for (std::size_t i = 0; i < count_; ++i) shown[i] = &lines_[i];
  // Slots are reused as lines are replaced, so their order in the array says nothing; the sequence
  // number restores trace order.
  std::sort(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count_),
            [](const Line* a, const Line* b) { return a->sequence < b->sequence; });
  report << "  nearest trace lines:\n";
  for (std::size_t i = 0; i < count_; ++i) report << "    " << trace_->textLine(shown[i]->effect.effect()) << "\n";
}

// --- The lines of the failed expectations ----------------------------------------------------------------

FailureLines::FailureLines(const Scenario& scenario, const std::vector<bool>& failed)
    : scenario_(scenario), byKind_(kEffectKinds), fedOrders_(kEffectKinds) {
  const auto wanted = [&](std::size_t i, Expectation::Kind kind) {
    return i < failed.size() && failed[i] && scenario.expectations[i].kind == kind;
  };
  std::size_t effects = 0;
  std::size_t vars = 0;
  std::size_t orders = 0;
  for (std::size_t i = 0; i < scenario.expectations.size(); ++i) {
    effects += wanted(i, Expectation::Kind::Effect);
    vars += wanted(i, Expectation::Kind::Var);
    orders += wanted(i, Expectation::Kind::Order);
  }
  // Reserved whole: the watches point into these.
  effects_.reserve(effects);
  vars_.reserve(vars);
  orders_.reserve(orders);
  for (std::size_t i = 0; i < scenario.expectations.size(); ++i) {
    const Expectation& expectation = scenario.expectations[i];
    if (wanted(i, Expectation::Kind::Effect)) {
      EffectLines& lines =
          effects_.emplace_back(EffectLines{i, &expectation, NearestLines(expectation.range.value_or(kWholeRun))});
      const Watch watch{&expectation.pattern, &lines.nearest};
      // The index of the pattern's variant serves as the effect kind, which is how `onEffect`
      // finds this watch through `effect.kind()`.
      byKind_[expectation.pattern.index()].push_back(watch);
      starving_.push_back(watch);
    } else if (wanted(i, Expectation::Kind::Var)) {
      EffectPattern writes{std::in_place_type<SetEffect::Pattern>, SetEffect::Pattern{expectation.varName, std::nullopt}};
      vars_.emplace_back(VarLines{i, &expectation, std::move(writes), PanelHost::kNoVariable, false, NearestLines(kLater)});
    } else if (wanted(i, Expectation::Kind::Order)) {
      const TickRange range = expectation.range.value_or(kWholeRun);
      // A block without items starts as done and is never queued, because `feed` reads the current
      // item without a bounds check.
      orders_.emplace_back(OrderLines{i, &expectation, range, 0, expectation.order.empty(), NearestLines(range)});
    }
  }
  for (const Expectation& expectation : scenario.expectations)
    if (!crew_ && looksForCrewRecording(expectation)) crew_.emplace();
  for (EffectLines& lines : effects_)
    if (looksForCrewRecording(*lines.expectation)) crewLines_.push_back(&lines);
  // Sorted by last tick so that `endOfTick` can go through them once with a single moving index.
  std::stable_sort(crewLines_.begin(), crewLines_.end(), [](const EffectLines* a, const EffectLines* b) {
    return a->expectation->range.value_or(kWholeRun).last < b->expectation->range.value_or(kWholeRun).last;
  });
  for (VarLines& lines : vars_) {
    const Watch watch{&lines.writes, &lines.nearest};
    byKind_[kindIndex<SetEffect>()].push_back(watch);
    starving_.push_back(watch);
  }
  for (OrderLines& lines : orders_)
    if (!lines.done) pendingOrders_.push_back(&lines);
  // The earliest start ends up at the back, where `feedOrders` can pop it cheaply.
  std::stable_sort(pendingOrders_.begin(), pendingOrders_.end(),
                   [](const OrderLines* a, const OrderLines* b) { return a->range.first > b->range.first; });
}

// The crew's recordings, its message box and the presses of its button (a write of 0 that changed the
// value: the panel had set 1).
void FailureLines::followCrew(const Effect& effect, const Trace& trace) {
  if (const auto* command = std::get_if<CommandEffect>(&effect.fields)) {
    const std::string_view path = playedPath(command->text);
    if (!path.empty()) crew_->seeRecording(effect.tick, path);
  } else if (std::holds_alternative<BoxEffect>(effect.fields) && trace.sourceName(effect.source) == kCrewGauge) {
    crew_->seeGearDownJump();
  } else if (const auto* set = std::get_if<SetEffect>(&effect.fields)) {
    if (set->changed && set->value == 0.0 && set->name == kavel::var::kBiKkp && trace.sourceName(effect.source) == kCrewGauge)
      crew_->seePress(effect.tick);
  }
}

void FailureLines::onEffect(const Effect& effect, const Trace& trace) {
  if (crew_) followCrew(effect, trace);
  const EffectContext context = trace.context(effect);
  for (const Watch& watch : byKind_[effect.kind()])
    watch.nearest->offer(effect, trace, closeness(*watch.pattern, effect, context));
  if (!starving_.empty()) {
    // Runs after the watches of this kind were served, so a watch that just got a line closer than
    // Other leaves before the same effect is offered to it again.
    dropIf(starving_, [](const Watch& watch) { return watch.nearest->seenKind(); });
    for (const Watch& watch : starving_) watch.nearest->offer(effect, trace, Closeness::Other);
  }
  feedOrders(effect, trace, context);
}

// Expects a block that is not done and whose range has begun. The caller moves the block between
// lists when this returns true; the lists are not touched here.
bool FailureLines::feed(OrderLines& order, const Effect& effect, const Trace& trace, const EffectContext& context) {
  // Past the range the block closes but keeps its lines for the report.
  if (effect.tick > order.range.last) {
    order.done = true;
    return true;
  }
  const std::vector<OrderItem>& items = order.expectation->order;
  // Qualified because the local variable hides the function of the same name.
  const Closeness closeness = kavelsim::closeness(items[order.item].pattern, effect, context);
  if (closeness != Closeness::Match) {
    order.nearest.offer(effect, trace, closeness);
    // With a full set of SameKind or better, `offer` would refuse a line of another kind, so the
    // block can stop seeing those.
    if (!order.hungry || !order.nearest.full() || order.nearest.tier() > Closeness::SameKind) return false;
    order.hungry = false;
    return true;
  }
  order.nearest.clear();
  // With three items, `item` goes 0, 1, 2, 3 and the block is done at 3.
  order.done = ++order.item == items.size();
  // A hungry block that goes on to its next item stays in its list; a fed one must leave, as the
  // next item may be of another kind.
  const bool moves = order.done || !order.hungry;
  order.hungry = true;
  return moves;
}

// Each open block sees the effects it needs: a hungry one every effect, a fed one those of its
// item's kind; so many blocks cost what each one's window holds, not the whole trace each.
void FailureLines::feedOrders(const Effect& effect, const Trace& trace, const EffectContext& context) {
  // Relies on effects coming in tick order. With starts at 5, 5 and 12, an effect at tick 7 opens
  // the first two.
  while (!pendingOrders_.empty() && pendingOrders_.back()->range.first <= effect.tick) {
    hungryOrders_.push_back(pendingOrders_.back());
    pendingOrders_.pop_back();
  }
  std::vector<OrderLines*>& fed = fedOrders_[effect.kind()];
  bool hungryMoved = false;
  bool fedMoved = false;
  // `feed` stands left of `||` so that it is called for every block, even after one has moved.
  // Both lists are walked before either is changed, so no block sees this effect twice.
  for (OrderLines* order : hungryOrders_) hungryMoved = feed(*order, effect, trace, context) || hungryMoved;
  for (OrderLines* order : fed) fedMoved = feed(*order, effect, trace, context) || fedMoved;
  if (!hungryMoved && !fedMoved) return;
  std::vector<OrderLines*> becameHungry;
  if (fedMoved) {
    dropIf(fed, [&](OrderLines* order) {
      if (!order->done && order->hungry) becameHungry.push_back(order);
      return order->done || order->hungry;
    });
  }
  if (hungryMoved) {
    dropIf(hungryOrders_, [&](OrderLines* order) {
      if (!order->done && !order->hungry) {
        // Filed by the kind of the current item; `fed` may be this very list, which is why its own
        // clearing comes first.
        fedOrders_[order->expectation->order[order->item].pattern.index()].push_back(order);
      }
      return order->done || !order->hungry;
    });
  }
  hungryOrders_.insert(hungryOrders_.end(), becameHungry.begin(), becameHungry.end());
}

void FailureLines::endOfTick(std::int64_t tick, const PanelHost& host) {
  if (crew_) {
    crew_->endOfTick(tick, host);
    // Takes each line whose range has ended by now; a range that outlasts the run leaves its
    // `crew` text empty, and `addTo` then falls back on `crewAtEnd_`.
    for (; crewLinesDone_ < crewLines_.size() &&
           crewLines_[crewLinesDone_]->expectation->range.value_or(kWholeRun).last <= tick;
         ++crewLinesDone_)
      crewLines_[crewLinesDone_]->crew = crew_->where(tick, host);
    if (tick == scenario_.runTicks) crewAtEnd_ = crew_->where(tick, host);
  }
  for (VarLines& lines : vars_) {
    // The first failing tick stays the target; later ticks are not looked at again.
    if (lines.failed) continue;
    const VarOutcome outcome = lookAtVar(*lines.expectation, tick, scenario_.runTicks, host, lines.id);
    if (outcome.failed) {
      lines.failed = true;
      lines.nearest.retarget(TickRange{tick, tick});
    }
  }
}

void FailureLines::addTo(std::vector<ExpectationResult>& results) const {
  const auto add = [&](std::size_t index, const NearestLines& nearest, const char* whenEmpty) {
    // An expectation may have been followed without failing, so those that hold get no lines.
    if (index >= results.size() || results[index].holds) return;
    std::ostringstream lines;
    nearest.print(lines, whenEmpty);
    results[index].message += lines.str();
  };
  for (const EffectLines& lines : effects_) {
    add(lines.index, lines.nearest, "the trace is empty");
    // The return inside `add` leaves only the lambda, so the test is needed again before the crew
    // text.
    if (lines.index >= results.size() || results[lines.index].holds) continue;
    if (!lines.crew.empty()) {
      results[lines.index].message += "  at the end of the range, as kavelsim follows the crew:\n" + lines.crew;
    } else if (crew_) {
      results[lines.index].message += "  at the end of the run, as kavelsim follows the crew:\n" + crewAtEnd_;
    }
  }
  for (const VarLines& lines : vars_) add(lines.index, lines.nearest, "the trace is empty");
  // A matched item clears the set, so an order block can come up empty although the trace has
  // lines; the other two kinds are empty only when no effect came at all.
  for (const OrderLines& lines : orders_) add(lines.index, lines.nearest, "no trace lines where it was looked for");
}

}  // namespace kavelsim
