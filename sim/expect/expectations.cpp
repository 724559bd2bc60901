#include "sim/expect/expectations.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "module/catalogue.h"
#include "module/gauge_names.h"
#include "sim/host/os_calls.h"
#include "sim/interface/recordings.h"
#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::size_t kFileLinesShown = 5;
constexpr std::size_t kKindCount = std::variant_size_v<EffectFields>;
constexpr std::int64_t kLastTick = std::numeric_limits<std::int64_t>::max();
// Before a `var` expectation fails, its nearest lines are the latest ones: a target after them all.
constexpr TickRange kLater{kLastTick, kLastTick};
const TickRange kWholeRun{};
// A command that plays a recording of the crew's folder.
constexpr std::string_view kCrewRecordings = "play gauges\\Kavel_cfg\\crew\\";
constexpr std::string_view kCrewGauge = kavel::gauge_name::kCrew;

std::string describeRange(const std::optional<TickRange>& range) {
  if (!range) return "in the whole run";
  if (range->first == range->last) return "at tick " + std::to_string(range->first);
  return "in ticks " + std::to_string(range->first) + ".." + std::to_string(range->last);
}

std::vector<std::string> linesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool checkFile(const Expectation& expectation, std::ostream& report) {
  const std::string resolved = resolveSimulatorPath(expectation.path);
  const PathKind kind = pathKind(resolved);
  FileProblem problem = FileProblem::None;
  const std::optional<std::string> content =
      expectation.fileCheck == FileCheck::Missing ? std::nullopt : readWholeFile(resolved, &problem);
  bool holds = false;
  switch (expectation.fileCheck) {
    case FileCheck::Missing: holds = kind == PathKind::Missing; break;
    case FileCheck::Contains: holds = content && content->find(expectation.fileText) != std::string::npos; break;
    case FileCheck::Line: {
      if (!content) break;
      const auto lines = linesOf(*content);
      holds = std::find(lines.begin(), lines.end(), expectation.fileText) != lines.end();
      break;
    }
  }
  if (holds) return true;
  if (expectation.fileCheck == FileCheck::Missing) {
    report << "  " << expectation.path << " exists\n";
  } else if (problem == FileProblem::Missing) {
    report << "  " << expectation.path << " does not exist\n";
  } else if (!content) {
    report << "  " << expectation.path << ": " << problemWords(problem) << "\n";
  } else {
    const auto lines = linesOf(*content);
    report << "  " << expectation.path << " holds " << lines.size() << " lines; the first:\n";
    for (std::size_t i = 0; i < lines.size() && i < kFileLinesShown; ++i) report << "    " << lines[i] << "\n";
  }
  return false;
}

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
  if (count_ == kNearestLines) findFarthest();
}

void NearestLines::retarget(TickRange target) {
  target_ = target;
  if (count_ == kNearestLines) findFarthest();
}

void NearestLines::findFarthest() {
  farthest_ = 0;
  farthestDistance_ = distance(lines_[0].tick);
  for (std::size_t i = 1; i < count_; ++i) {
    const std::int64_t far = distance(lines_[i].tick);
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
  std::sort(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(count_),
            [](const Line* a, const Line* b) { return a->sequence < b->sequence; });
  report << "  nearest trace lines:\n";
  for (std::size_t i = 0; i < count_; ++i) report << "    " << trace_->textLine(shown[i]->effect.effect()) << "\n";
}

// --- The checker --------------------------------------------------------------------------------------

ExpectationChecker::ExpectationChecker(const Scenario& scenario)
    : scenario_(scenario), ground_(scenario), byKind_(kKindCount), fedOrders_(kKindCount) {
  std::size_t effects = 0;
  std::size_t vars = 0;
  std::size_t orders = 0;
  for (const Expectation& expectation : scenario.expectations) {
    effects += expectation.kind == Expectation::Kind::Effect;
    vars += expectation.kind == Expectation::Kind::Var;
    orders += expectation.kind == Expectation::Kind::Order;
  }
  // Reserved whole: the watches point into these.
  effects_.reserve(effects);
  vars_.reserve(vars);
  orders_.reserve(orders);
  for (const Expectation& expectation : scenario.expectations) {
    switch (expectation.kind) {
      case Expectation::Kind::Effect: {
        const TickRange range = expectation.range.value_or(kWholeRun);
        EffectCheck& check = effects_.emplace_back(EffectCheck{&expectation, range, 0, false, NearestLines(range), {}});
        const Watch watch{&expectation.pattern, &check.nearest, &check};
        byKind_[static_cast<std::size_t>(expectation.pattern.kind)].push_back(watch);
        starving_.push_back(watch);
        break;
      }
      case Expectation::Kind::Var: {
        EffectPattern writes;
        writes.kind = EffectKind::Set;
        writes.text = expectation.varName;
        vars_.emplace_back(VarCheck{&expectation, std::move(writes), PanelHost::kNoVariable, {}, NearestLines(kLater)});
        break;
      }
      case Expectation::Kind::Order: {
        const TickRange range = expectation.range.value_or(kWholeRun);
        orders_.emplace_back(OrderCheck{&expectation, range, 0, -1, expectation.order.empty(), NearestLines(range)});
        break;
      }
      case Expectation::Kind::File:
      case Expectation::Kind::Ground: break;
    }
  }
  for (EffectCheck& check : effects_)
    if (check.expectation->pattern.kind == EffectKind::Command &&
        check.expectation->pattern.text.find(kCrewRecordings) != std::string::npos)
      crewChecks_.push_back(&check);
  if (!crewChecks_.empty()) crew_.emplace();
  std::stable_sort(crewChecks_.begin(), crewChecks_.end(),
                   [](const EffectCheck* a, const EffectCheck* b) { return a->range.last < b->range.last; });
  for (VarCheck& check : vars_) {
    const Watch watch{&check.writes, &check.nearest, nullptr};
    byKind_[static_cast<std::size_t>(EffectKind::Set)].push_back(watch);
    starving_.push_back(watch);
  }
  for (OrderCheck& check : orders_)
    if (!check.done) pendingOrders_.push_back(&check);
  std::stable_sort(pendingOrders_.begin(), pendingOrders_.end(),
                   [](const OrderCheck* a, const OrderCheck* b) { return a->range.first > b->range.first; });
}

// The crew's recordings, its message box and the presses of its button (a write of 0 that changed the
// value: the panel had set 1).
void ExpectationChecker::followCrew(const Effect& effect, const Trace& trace) {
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

void ExpectationChecker::onEffect(const Effect& effect, const Trace& trace) {
  if (crew_) followCrew(effect, trace);
  const EffectContext context = trace.context(effect);
  std::vector<Watch>& watches = byKind_[static_cast<std::size_t>(effect.kind())];
  bool settledAny = false;
  for (const Watch& watch : watches) {
    const Closeness closeness = kavelsim::closeness(*watch.pattern, effect, context);
    if (EffectCheck* check = watch.counted) {
      if (closeness == Closeness::Match && check->range.contains(effect.tick)) ++check->found;
      // At least one was wanted and is there: nothing can make it fail.
      if (!check->expectation->count && check->found > 0) {
        check->settled = true;
        settledAny = true;
        continue;
      }
    }
    watch.nearest->offer(effect, trace, closeness);
  }
  if (settledAny)
    dropIf(watches, [](const Watch& watch) { return watch.counted != nullptr && watch.counted->settled; });

  if (!starving_.empty()) {
    dropIf(starving_, [](const Watch& watch) {
      return watch.nearest->seenKind() || (watch.counted != nullptr && watch.counted->settled);
    });
    for (const Watch& watch : starving_) watch.nearest->offer(effect, trace, Closeness::Other);
  }

  feedOrders(effect, trace, context);
}

bool ExpectationChecker::feed(OrderCheck& check, const Effect& effect, const Trace& trace,
                              const EffectContext& context) {
  if (effect.tick > check.range.last) {
    check.done = true;
    return true;
  }
  const std::vector<OrderItem>& items = check.expectation->order;
  const Closeness closeness = kavelsim::closeness(items[check.item].pattern, effect, context);
  if (closeness != Closeness::Match) {
    check.nearest.offer(effect, trace, closeness);
    if (!check.hungry || !check.nearest.full() || check.nearest.tier() > Closeness::SameKind) return false;
    check.hungry = false;
    return true;
  }
  check.lastTick = effect.tick;
  check.nearest.clear();
  check.done = ++check.item == items.size();
  const bool moves = check.done || !check.hungry;
  check.hungry = true;
  return moves;
}

// Each open block sees the effects it needs: a hungry one every effect, a fed one those of its
// item's kind; so many blocks cost what each one's window holds, not the whole trace each.
void ExpectationChecker::feedOrders(const Effect& effect, const Trace& trace, const EffectContext& context) {
  while (!pendingOrders_.empty() && pendingOrders_.back()->range.first <= effect.tick) {
    hungryOrders_.push_back(pendingOrders_.back());
    pendingOrders_.pop_back();
  }
  std::vector<OrderCheck*>& fed = fedOrders_[static_cast<std::size_t>(effect.kind())];
  bool hungryMoved = false;
  bool fedMoved = false;
  for (OrderCheck* check : hungryOrders_) hungryMoved = feed(*check, effect, trace, context) || hungryMoved;
  for (OrderCheck* check : fed) fedMoved = feed(*check, effect, trace, context) || fedMoved;
  if (!hungryMoved && !fedMoved) return;
  std::vector<OrderCheck*> becameHungry;
  if (fedMoved) {
    dropIf(fed, [&](OrderCheck* check) {
      if (!check->done && check->hungry) becameHungry.push_back(check);
      return check->done || check->hungry;
    });
  }
  if (hungryMoved) {
    dropIf(hungryOrders_, [&](OrderCheck* check) {
      if (!check->done && !check->hungry) {
        fedOrders_[static_cast<std::size_t>(check->expectation->order[check->item].pattern.kind)].push_back(check);
      }
      return check->done || !check->hungry;
    });
  }
  hungryOrders_.insert(hungryOrders_.end(), becameHungry.begin(), becameHungry.end());
}

void ExpectationChecker::endOfTick(std::int64_t tick, const PanelHost& host) {
  ground_.endOfTick(tick);
  if (crew_) {
    crew_->endOfTick(tick, host);
    for (; crewChecksDone_ < crewChecks_.size() && crewChecks_[crewChecksDone_]->range.last <= tick; ++crewChecksDone_)
      crewChecks_[crewChecksDone_]->crew = crew_->where();
  }
  for (VarCheck& check : vars_) {
    if (check.outcome.failed) continue;
    const Expectation& expectation = *check.expectation;
    // No range: the value after the end.
    const bool due = expectation.range ? expectation.range->contains(tick) : tick == scenario_.runTicks;
    if (!due) continue;
    if (check.id == PanelHost::kNoVariable) check.id = host.find(expectation.varName);
    const double value = host.value(check.id);
    if (check.id == PanelHost::kNoVariable || !equalValues(value, expectation.varValue)) {
      check.outcome = VarOutcome{true, check.id == PanelHost::kNoVariable, tick, value};
      check.nearest.retarget(TickRange{tick, tick});
    }
  }
}

bool ExpectationChecker::reportEffect(const EffectCheck& check, std::ostream& report) const {
  const Expectation& expectation = *check.expectation;
  const bool holds = expectation.count ? check.found == *expectation.count : check.found > 0;
  if (holds) return true;
  report << "  found " << check.found << " " << describeRange(expectation.range) << ", wanted "
         << (expectation.count ? "exactly " + std::to_string(*expectation.count) : std::string("at least one"))
         << "\n";
  check.nearest.print(report, "the trace is empty");
  if (!check.crew.empty()) {
    report << "  at the end of the range, as kavelsim follows the crew:\n" << check.crew;
  } else if (crew_) {
    report << "  at the end of the run, as kavelsim follows the crew:\n" << crew_->where();
  }
  return false;
}

bool ExpectationChecker::reportVar(const VarCheck& check, std::ostream& report) const {
  const VarOutcome& outcome = check.outcome;
  if (!outcome.failed) return true;
  const Expectation& expectation = *check.expectation;
  const std::string when =
      outcome.tick == scenario_.runTicks ? "after the end" : "at the end of tick " + std::to_string(outcome.tick);
  if (outcome.missing) {
    report << "  \"" << expectation.varName << "\" did not exist " << when << "\n";
  } else {
    report << "  \"" << expectation.varName << "\" was " << formatNumber(outcome.value) << " " << when << "\n";
  }
  check.nearest.print(report, "the trace is empty");
  return false;
}

bool ExpectationChecker::reportOrder(const OrderCheck& check, std::ostream& report) const {
  const Expectation& expectation = *check.expectation;
  if (check.item >= expectation.order.size()) return true;
  const OrderItem& missing = expectation.order[check.item];
  report << "  line " << missing.line << " (" << missing.source << ") not found " << describeRange(expectation.range);
  if (check.item > 0)
    report << " after the " << check.item << " before it (the last at tick " << check.lastTick << ")";
  report << "\n";
  check.nearest.print(report, "no trace lines where it was looked for");
  return false;
}

std::vector<ExpectationResult> ExpectationChecker::results() const {
  std::vector<ExpectationResult> results;
  results.reserve(scenario_.expectations.size());
  std::size_t effect = 0;
  std::size_t var = 0;
  std::size_t order = 0;
  std::size_t ground = 0;
  for (const Expectation& expectation : scenario_.expectations) {
    std::ostringstream message;
    bool holds = true;
    switch (expectation.kind) {
      case Expectation::Kind::Effect: holds = reportEffect(effects_[effect++], message); break;
      case Expectation::Kind::Var: holds = reportVar(vars_[var++], message); break;
      case Expectation::Kind::Order: holds = reportOrder(orders_[order++], message); break;
      case Expectation::Kind::File: holds = checkFile(expectation, message); break;
      case Expectation::Kind::Ground: holds = ground_.report(ground++, message); break;
    }
    results.push_back(ExpectationResult{expectation.line, holds, message.str()});
  }
  return results;
}

std::size_t printFailures(std::ostream& report, const Scenario& scenario, std::span<const ExpectationResult> results) {
  std::size_t failed = 0;
  for (std::size_t i = 0; i < results.size() && i < scenario.expectations.size(); ++i) {
    if (results[i].holds) continue;
    report << scenario.path << ":" << results[i].line << ": expectation failed: " << scenario.expectations[i].source
           << "\n" << results[i].message;
    ++failed;
  }
  return failed;
}

}  // namespace kavelsim
