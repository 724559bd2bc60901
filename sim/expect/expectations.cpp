/*
 * Checks a scenario's expectations against its run and words the ones that fail. The constructor
 * files effect and order expectations under subjects, indexes found from an effect's kind and its
 * text, number or gauge, so onEffect tries only patterns that could match. Order blocks move from
 * subject to subject as their items are found, and `var` expectations are looked at in endOfTick.
 * Ask for results after the run and after an endOfTick for tick runTicks: a `var` without a range
 * is looked at only then, and files are read from disk only in results.
 */
#include "sim/expect/expectations.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "sim/host/os_calls.h"
#include "sim/host/sim_root.h"
#include "sim/interface/known_names.h"
#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::size_t kFileLinesShown = 5;
const TickRange kWholeRun{};

// Used in failure messages only; a range of one tick is worded as that tick, so 5..5 reads "at
// tick 5".
std::string describeRange(const std::optional<TickRange>& range) {
  if (!range) return "in the whole run";
  if (range->first == range->last) return "at tick " + std::to_string(range->first);
  return "in ticks " + std::to_string(range->first) + ".." + std::to_string(range->last);
}

// Splits at line feeds and drops one carriage return before each, so Windows and Unix files
// compare alike. A final line feed adds no empty line: "a\r\nb\n" gives "a" and "b", while an
// empty line in the middle is kept.
std::vector<std::string> linesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Without a final line feed this goes one past the size, which ends the loop.
    start = end + 1;
  }
  return lines;
}

// A path as Windows compares it: without case, either separator.
std::string foldedPath(std::string path) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char outside ASCII may hold.
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return path;
}

// Why a file is not there, as the module finds paths (without case): its folder is missing (the module
// makes no folders), or the folder is there and nothing wrote the file into it.
std::string whyMissing(const std::string& path) {
  std::error_code error;
  const std::filesystem::path root = currentFolder(error);
  std::string folder;
  std::string reached;
  std::size_t start = 0;
  // Tries the folders from the outermost in: for "a/b/c.ini" first "a", then "a/b", and the file
  // name itself is not tried. The first one missing is reported with the last one found.
  while (true) {
    const std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) break;
    const std::string prefix = path.substr(0, end);
    // The prefix is empty when the path starts with a separator; there is no folder to look for
    // then.
    if (!prefix.empty() && !findBelow(root, prefix))
      return ": the simulator folder has no folder " + prefix + (reached.empty() ? "" : " (" + reached + " is there)") +
             ", and the module makes none (add `folder \"" + path.substr(0, path.find_last_of("/\\")) +
             "\"` to the scenario's set-up, or run with --sim-root)";
    reached = prefix;
    start = end + 1;
  }
  const bool stateFile = foldedPath(path) == foldedPath(stateFilePath());
  return stateFile ? ": its folder is there, and the module saved no Kavel.ini into it (it saves at the end hook)"
                   : ": its folder is there, and nothing wrote this file into it";
}

// Reads the file as it is on disk at this moment. The reason for a failure goes to `report`, and
// nothing is written when the check holds.
bool checkFile(const Expectation& expectation, std::ostream& report) {
  const std::string resolved = resolveSimulatorPath(expectation.path);
  const PathKind kind = pathKind(resolved);
  FileProblem problem = FileProblem::None;
  // A file expected to be missing is not read; its path kind alone decides.
  const std::optional<std::string> content =
      expectation.fileCheck == FileCheck::Missing ? std::nullopt : readWholeFile(resolved, &problem);
  bool holds = false;
  switch (expectation.fileCheck) {
    case FileCheck::Missing: holds = kind == PathKind::Missing; break;
    case FileCheck::Contains: holds = content && content->find(expectation.fileText) != std::string::npos; break;
    case FileCheck::Line: {
      // Content that could not be read leaves the check failed, and the problem is worded below.
      if (!content) break;
      const auto lines = linesOf(*content);
      // The whole line must be equal, blanks and case included; part of a line is enough only for
      // Contains.
      holds = std::find(lines.begin(), lines.end(), expectation.fileText) != lines.end();
      break;
    }
  }
  if (holds) return true;
  if (expectation.fileCheck == FileCheck::Missing) {
    report << "  " << expectation.path << " exists\n";
  } else if (problem == FileProblem::Missing) {
    report << "  " << expectation.path << " does not exist" << whyMissing(expectation.path) << "\n";
  } else if (!content) {
    report << "  " << expectation.path << ": " << problemWords(problem) << "\n";
  } else {
    const auto lines = linesOf(*content);
    report << "  " << expectation.path << " holds " << lines.size() << " lines; the first:\n";
    // Shows at most the first five lines, so a long file does not flood the report; the count
    // above still gives the full number.
    for (std::size_t i = 0; i < lines.size() && i < kFileLinesShown; ++i) report << "    " << lines[i] << "\n";
  }
  return false;
}

}  // namespace

// Returns an outcome that has not failed both when the tick is not due and when the value is
// right. `id` belongs to the caller and keeps the variable's number once found, so the search by
// name is repeated only while the variable does not exist.
VarOutcome lookAtVar(const Expectation& expectation, std::int64_t tick, std::int64_t runTicks, const PanelHost& host,
                     std::int32_t& id) {
  // No range: the value after the end.
  const bool due = expectation.range ? expectation.range->contains(tick) : tick == runTicks;
  // Tick runTicks stands for the state after the end, as the message in results also words it.
  if (!due) return {};
  if (id == PanelHost::kNoVariable) id = host.find(expectation.varName);
  const double value = host.value(id);
  // A missing variable fails whatever value is expected, so expecting 0 is not met by a variable
  // nobody made.
  if (id == PanelHost::kNoVariable || !equalValues(value, expectation.varValue))
    return VarOutcome{true, id == PanelHost::kNoVariable, tick, value};
  return {};
}

// --- Subjects ---------------------------------------------------------------------------------------------

ExpectationChecker::ExpectationChecker(const Scenario& scenario)
    : scenario_(scenario),
      ground_(scenario),
      byText_(kEffectKinds),
      byNumber_(kEffectKinds),
      byTextId_(kEffectKinds),
      byGauge_(kEffectKinds),
      anyGauge_(kEffectKinds, kNoSubject) {
  // Counted first, adding each comparison as 0 or 1, because the vectors must reach their full
  // size without moving their elements.
  std::size_t effects = 0;
  std::size_t orders = 0;
  for (const Expectation& expectation : scenario.expectations) {
    effects += expectation.kind == Expectation::Kind::Effect;
    orders += expectation.kind == Expectation::Kind::Order;
  }
  // Reserved whole: the subjects point into these.
  effects_.reserve(effects);
  orders_.reserve(orders);
  for (const Expectation& expectation : scenario.expectations) {
    switch (expectation.kind) {
      case Expectation::Kind::Effect: {
        EffectCheck& check = effects_.emplace_back(EffectCheck{&expectation, expectation.range.value_or(kWholeRun)});
        const std::int32_t subject = subjectOf(expectation.pattern);
        // The subject is kept as an index and not as a reference, since subjects_ may move its
        // elements as it grows.
        subjects_[static_cast<std::size_t>(subject)].counts.push_back(&check);
        break;
      }
      case Expectation::Kind::Var: {
        vars_.push_back(VarCheck{&expectation, PanelHost::kNoVariable, {}});
        // Without a range it looks after the end.
        const TickRange due = expectation.range.value_or(TickRange{scenario.runTicks, scenario.runTicks});
        // One span over all `var` expectations, for the quick way out in endOfTick. A range 10..20
        // and one without a range in a run of 100 ticks give 10..100; the ticks between are then
        // tested one by one in lookAtVar.
        varsFrom_ = std::min(varsFrom_, due.first);
        varsTo_ = std::max(varsTo_, due.last);
        break;
      }
      case Expectation::Kind::Order: {
        OrderCheck& order = orders_.emplace_back(OrderCheck{&expectation, expectation.range.value_or(kWholeRun)});
        // Every item's subject made now: a block moving on only files itself under one.
        for (const OrderItem& item : expectation.order) subjectOf(item.pattern);
        // Puts the block under its first item's subject, so it is found when a matching effect
        // comes.
        advance(order);
        break;
      }
      // Neither needs a check here: files are looked at in results, and ground_ was given the
      // whole scenario.
      case Expectation::Kind::File:
      case Expectation::Kind::Ground: break;
    }
  }
}

// Finds or makes the subject of a pattern. To be used while the checker is built: onEffect holds a
// reference into subjects_, and subjectOf for effects remembers that a text has no subject, so one
// made later could break the first and be missed by the second.
std::int32_t ExpectationChecker::subjectOf(const EffectPattern& pattern) {
  const auto made = [&](std::int32_t& slot) {
    if (slot == kNoSubject) {
      slot = static_cast<std::int32_t>(subjects_.size());
      subjects_.emplace_back();
    }
    return slot;
  };
  const std::size_t kind = pattern.index();
  const SubjectKey subject = kavelsim::subjectOf(pattern);
  switch (subject.by) {
    case SubjectKey::By::Text:
    // try_emplace leaves an existing entry as it is, so expectations on the same text share one
    // subject. Gauge names lie in the same map as texts, kept apart only by the effect kind.
    case SubjectKey::By::Gauge: return made(byText_[kind].try_emplace(std::string(subject.text), kNoSubject).first->second);
    case SubjectKey::By::Number: return made(byNumber_[kind].try_emplace(subject.number, kNoSubject).first->second);
    case SubjectKey::By::AnyGauge: return made(anyGauge_[kind]);
    case SubjectKey::By::Nothing: break;
  }
  // A kind without subjects of its own: all its effects are one subject.
  return made(byNumber_[kind].try_emplace(0, kNoSubject).first->second);
}

// Finds the subject of an effect and makes none. Patterns for any gauge are not covered by its
// answer; onEffect looks at those separately.
std::int32_t ExpectationChecker::subjectOf(const Effect& effect, const Trace& trace) {
  const std::size_t kind = effect.kind();
  // Nothing looks at this kind: the common case, and the quickest.
  if (byText_[kind].empty() && byNumber_[kind].empty()) return kNoSubject;
  const auto text = [&](std::string_view key) {
    const auto found = byText_[kind].find(key);
    return found == byText_[kind].end() ? kNoSubject : found->second;
  };
  const auto number = [&](std::uint32_t key) {
    const auto found = byNumber_[kind].find(key);
    return found == byNumber_[kind].end() ? kNoSubject : found->second;
  };
  const SubjectKey subject = kavelsim::subjectOf(effect);
  switch (subject.by) {
    case SubjectKey::By::Text: {
      // A text without an id cannot be remembered by number, so it is looked up each time.
      if (subject.textId < 0) return text(subject.text);
      std::vector<std::int32_t>& byId = byTextId_[kind];
      const auto id = static_cast<std::size_t>(subject.textId);
      // The vector grows to the highest id met. kNotLookedUp differs from kNoSubject, so "nobody
      // watches this" is remembered as well and not searched again.
      if (id >= byId.size()) byId.resize(id + 1, kNotLookedUp);
      if (byId[id] == kNotLookedUp) byId[id] = text(subject.text);  // once a text
      return byId[id];
    }
    case SubjectKey::By::Number: return number(subject.number);
    case SubjectKey::By::Gauge:
    case SubjectKey::By::AnyGauge: return gaugeSubject(kind, effect.source, trace);
    case SubjectKey::By::Nothing: break;
  }
  // Matches the key 0 under which the pattern side files kinds that have no subjects of their own.
  return number(0);
}

// A gauge's subject by its trace source, its name looked up once a source.
std::int32_t ExpectationChecker::gaugeSubject(std::size_t kind, std::uint32_t source, const Trace& trace) {
  // Kept per effect kind, since the same source may be watched for one kind and not for another.
  std::vector<std::int32_t>& bySource = byGauge_[kind];
  if (source >= bySource.size()) bySource.resize(source + 1, kNotLookedUp);
  if (bySource[source] == kNotLookedUp) {
    const TextSubjects& gauges = byText_[kind];
    const auto found = gauges.find(std::string_view(trace.sourceName(source)));
    bySource[source] = found == gauges.end() ? kNoSubject : found->second;
  }
  return bySource[source];
}

// Files the block under the item it waits for. A finished block is filed nowhere, so later effects
// cost it nothing and cannot change its last tick.
void ExpectationChecker::advance(OrderCheck& order) {
  const std::vector<OrderItem>& items = order.expectation->order;
  if (order.item < items.size())
    subjects_[static_cast<std::size_t>(subjectOf(items[order.item].pattern))].orders.push_back(&order);
}

// --- The checks --------------------------------------------------------------------------------------------

void ExpectationChecker::onEffect(const Effect& effect, const Trace& trace) {
  const std::int32_t subject = subjectOf(effect, trace);
  const std::int32_t anyGauge = anyGauge_[effect.kind()];
  // Leaves before the context is made, which only matching needs.
  if (subject == kNoSubject && anyGauge == kNoSubject) return;
  const EffectContext context = trace.context(effect);
  // An effect may be watched under its own subject and under that of any gauge, and both are
  // served.
  for (const std::int32_t index : {subject, anyGauge}) {
    if (index == kNoSubject) continue;
    Subject& watching = subjects_[static_cast<std::size_t>(index)];
    // Counting goes on through the whole run, past the wanted number too, since "exactly 2" must
    // fail on a third match.
    for (EffectCheck* check : watching.counts)
      if (check->range.contains(effect.tick) && matches(check->expectation->pattern, effect, context)) ++check->found;
    if (watching.orders.empty()) continue;
    moved_.clear();
    // Takes out the blocks whose waiting item matches and notes them in moved_. They are not filed
    // again from inside the call, because advance may push into the very vector being erased from.
    std::erase_if(watching.orders, [&](OrderCheck* order) {
      if (!order->range.contains(effect.tick) ||
          !matches(order->expectation->order[order->item].pattern, effect, context))
        return false;
      order->lastTick = effect.tick;
      ++order->item;
      moved_.push_back(order);
      return true;
    });
    // Filed under their next items only now: one effect moves a block by one item.
    for (OrderCheck* order : moved_) advance(*order);
  }
}

// Tells whether a write that changes nothing still matters to some expectation. Set subjects filed
// by number or for any gauge are not tied to this name, so if there are any, the answer is yes for
// each name.
bool ExpectationChecker::hearsUnchangedWrites(std::string_view name) const {
  constexpr std::size_t kSet = kindIndex<SetEffect>();
  return byText_[kSet].find(name) != byText_[kSet].end() || !byNumber_[kSet].empty() ||
         anyGauge_[kSet] != kNoSubject;
}

void ExpectationChecker::endOfTick(std::int64_t tick, const PanelHost& host) {
  // Comes before the early return, since the ground checks need the tick whether or not a `var` is
  // due.
  ground_.endOfTick(tick);
  if (tick < varsFrom_ || tick > varsTo_) return;  // no `var` expectation looks at this tick
  // A failed check is not looked at again, so its outcome keeps the first tick that went wrong,
  // not the last.
  for (VarCheck& check : vars_)
    if (!check.outcome.failed) check.outcome = lookAtVar(*check.expectation, tick, scenario_.runTicks, host, check.id);
}

// --- Results -----------------------------------------------------------------------------------------------

std::vector<ExpectationResult> ExpectationChecker::results() const {
  std::vector<ExpectationResult> results;
  results.reserve(scenario_.expectations.size());
  // Each kind has its own counter, which relies on the constructor having filled the vectors in
  // scenario order. For effect, var, effect the lookups are effects_[0], vars_[0], effects_[1]; a
  // change in the order on one side must be made on the other.
  std::size_t effect = 0;
  std::size_t var = 0;
  std::size_t order = 0;
  std::size_t ground = 0;
  for (const Expectation& expectation : scenario_.expectations) {
    std::ostringstream message;
    bool holds = true;
    switch (expectation.kind) {
      case Expectation::Kind::Effect: {
        const EffectCheck& check = effects_[effect++];
        // A count must be met exactly, so a count of 0 demands that the effect does not occur;
        // without a count one match is enough.
        holds = expectation.count ? check.found == *expectation.count : check.found > 0;
        if (!holds)
          message << "  found " << check.found << " " << describeRange(expectation.range) << ", wanted "
                  << (expectation.count ? "exactly " + std::to_string(*expectation.count) : std::string("at least one"))
                  << "\n";
        break;
      }
      case Expectation::Kind::Var: {
        const VarOutcome& outcome = vars_[var++].outcome;
        holds = !outcome.failed;
        if (holds) break;
        const std::string when = outcome.tick == scenario_.runTicks ? "after the end"
                                                                      : "at the end of tick " + std::to_string(outcome.tick);
        if (outcome.missing) {
          message << "  \"" << expectation.varName << "\" did not exist " << when << "\n";
        } else {
          message << "  \"" << expectation.varName << "\" was " << formatNumber(outcome.value) << " " << when << "\n";
        }
        break;
      }
      case Expectation::Kind::Order: {
        const OrderCheck& check = orders_[order++];
        // `item` is also the number of items found so far: with 3 items and `item` at 2, the third
        // is reported missing after the 2 before it.
        holds = check.item >= expectation.order.size();
        if (holds) break;
        const OrderItem& missing = expectation.order[check.item];
        message << "  line " << missing.line << " (" << missing.source << ") not found "
                << describeRange(expectation.range);
        if (check.item > 0)
          message << " after the " << check.item << " before it (the last at tick " << check.lastTick << ")";
        message << "\n";
        break;
      }
      // Goes to the disk anew at each call, so two calls can differ if the file changes in
      // between.
      case Expectation::Kind::File: holds = checkFile(expectation, message); break;
      case Expectation::Kind::Ground: holds = ground_.report(ground++, message); break;
    }
    results.push_back(ExpectationResult{expectation.line, holds, message.str()});
  }
  return results;
}

// Marks the expectations that failed, by their place in the scenario. File expectations are left
// out, as they are decided by the disk and not by the run's effects or values. Where there are
// fewer results than expectations, the rest stay unmarked.
std::vector<bool> ExpectationChecker::needingLines(const Scenario& scenario,
                                                   const std::vector<ExpectationResult>& results) {
  std::vector<bool> needing(scenario.expectations.size(), false);
  for (std::size_t i = 0; i < needing.size() && i < results.size(); ++i)
    needing[i] = !results[i].holds && scenario.expectations[i].kind != Expectation::Kind::File;
  return needing;
}

// The same before any result is known: each expectation other than a file's may still fail, so all
// of those are marked.
std::vector<bool> ExpectationChecker::needingLines(const Scenario& scenario) {
  std::vector<bool> needing(scenario.expectations.size(), false);
  for (std::size_t i = 0; i < needing.size(); ++i) needing[i] = scenario.expectations[i].kind != Expectation::Kind::File;
  return needing;
}

// Pairs results and expectations by position, so `results` must be in scenario order. The messages
// bring their own line ends. Returns the number of failures, 0 when all hold, in which case
// nothing is written.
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
