/*
 * Judges a finished run: each expectation of the scenario is tested against the recorded trace,
 * the variable outcomes or the files on disk, and each one that fails is written to the report.
 * checkExpectations() builds one TraceIndex, shared by the checks, and sends each expectation to
 * the checker of its kind. Failures over the trace or a variable end in printNearest(), which
 * looks for the closest effects by ever looser likeness. The searches by tick rely on effects
 * being stored in order of tick, and the file checks on the current folder and its files being as
 * the run left them.
 */
#include "sim/expectations.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "sim/file_io.h"
#include "sim/host_platform.h"
#include "sim/numbers.h"

namespace kavelsim {
namespace {

constexpr std::size_t kNearestLines = 5;
constexpr std::size_t kFileLinesShown = 5;
// Sizes the per-kind table, so Image has to stay the last enumerator: a kind added after it would
// index past the end of byKind_.
constexpr std::size_t kKindCount = static_cast<std::size_t>(EffectKind::Image) + 1;

// The trace's effects, by kind, in trace order (ticks never go down).
class TraceIndex {
 public:
  explicit TraceIndex(const Trace& trace) : trace_(trace), byKind_(kKindCount) {
    const auto& effects = trace.effects();
    // Stores positions rather than effects, so each list is sorted both by trace position and by
    // tick, which inRange() and printNearest() build on.
    for (std::size_t i = 0; i < effects.size(); ++i) byKind_[static_cast<std::size_t>(effects[i].kind)].push_back(i);
  }

  const Trace& trace() const { return trace_; }
  const std::vector<std::size_t>& ofKind(EffectKind kind) const { return byKind_[static_cast<std::size_t>(kind)]; }

  // The effects of that kind within the range.
  std::pair<std::vector<std::size_t>::const_iterator, std::vector<std::size_t>::const_iterator> inRange(
      EffectKind kind, const TickRange& range) const {
    const auto& list = ofKind(kind);
    const auto& effects = trace_.effects();
    // Binary search for the first effect at or after range.first; it is valid only because ticks
    // never go down along the list.
    const auto first = std::lower_bound(list.begin(), list.end(), range.first,
                                        [&](std::size_t i, std::int64_t tick) { return effects[i].tick < tick; });
    // The upper bound makes range.last inclusive: with ticks 3, 5, 5, 8 and range 4..5, both fives
    // are returned. Starting from first keeps the pair well ordered even when nothing lies in the
    // range.
    const auto last = std::upper_bound(first, list.end(), range.last,
                                       [&](std::int64_t tick, std::size_t i) { return tick < effects[i].tick; });
    return {first, last};
  }

 private:
  // A reference, so the trace must outlive the index and must not grow while it is in use, or new
  // effects would be missing from the lists.
  const Trace& trace_;
  std::vector<std::vector<std::size_t>> byKind_;
};

// Stands in for an absent range when searching. The reports are given the optional itself, so that
// they can say "in the whole run" instead of printing these bounds.
const TickRange kWholeRun{};

std::string describeRange(const std::optional<TickRange>& range) {
  if (!range) return "in the whole run";
  if (range->first == range->last) return "at tick " + std::to_string(range->first);
  return "in ticks " + std::to_string(range->first) + ".." + std::to_string(range->last);
}

// Ticks between the range and the given tick, 0 inside it: for range 10..12, tick 8 gives 2 and
// tick 15 gives 3.
std::int64_t distance(const TickRange& range, std::int64_t tick) {
  if (tick < range.first) return range.first - tick;
  if (tick > range.last) return tick - range.last;
  return 0;
}

// Same kind and the same subject (key id, variable, path, offset, icon, gauge): a near miss.
bool sameSubject(const EffectPattern& pattern, const Effect& effect, const Trace& trace) {
  if (effect.kind != pattern.kind) return false;
  switch (pattern.kind) {
    case EffectKind::Set: return trace.variableName(effect.a) == pattern.text;
    case EffectKind::Key: return effect.a == pattern.id;
    case EffectKind::Wave: return trace.text(effect) == pattern.text;
    // Reads and writes of the same id both count as near here, whereas matches() tells them apart.
    case EffectKind::Ipc: return effect.a == pattern.id;
    case EffectKind::Image: return trace.sourceName(effect) == pattern.text && effect.a == pattern.id;
    case EffectKind::Click: return pattern.anyGauge || trace.sourceName(effect) == pattern.text;
    case EffectKind::Command:
    case EffectKind::Box:
    case EffectKind::Pause:
    // These kinds have no subject to compare, so for them this tier is as wide as the same-kind
    // one after it.
    case EffectKind::Window: return true;
  }
  return false;
}

// Up to kNearestLines effects closest to the range, from the first non-empty of: full matches, near
// misses, the same kind, anything; printed in trace order.
void printNearest(std::ostream& report, const TraceIndex& index, const EffectPattern& pattern,
                  const TickRange& range) {
  const Trace& trace = index.trace();
  const auto& effects = trace.effects();
  const auto& sameKind = index.ofKind(pattern.kind);
  std::vector<std::size_t> candidates;
  // Each tier starts from an empty list and tells whether it found anything, so the chain below
  // stops at the first that did and never mixes two degrees of likeness.
  const auto tier = [&](auto&& keep) {
    candidates.clear();
    for (const std::size_t i : sameKind)
      if (keep(effects[i])) candidates.push_back(i);
    return !candidates.empty();
  };
  if (!tier([&](const Effect& e) { return matches(pattern, e, trace); }) &&
      !tier([&](const Effect& e) { return sameSubject(pattern, e, trace); }) && !tier([](const Effect&) { return true; })) {
    // Reached only when the trace has no effect of this kind; every effect is then a candidate,
    // and the list stays empty only for an empty trace.
    for (std::size_t i = 0; i < effects.size(); ++i) candidates.push_back(i);
  }
  if (candidates.empty()) {
    report << "  the trace is empty\n";
    return;
  }
  // The stable sort lets the earlier effect win a tie: for range 10..12, ticks 8 and 14 are both 2
  // away and 8 comes first, which matters when the list is cut.
  std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
    return distance(range, effects[a].tick) < distance(range, effects[b].tick);
  });
  if (candidates.size() > kNearestLines) candidates.resize(kNearestLines);
  // Candidates are trace positions, so sorting them as numbers puts the chosen lines back in trace
  // order.
  std::sort(candidates.begin(), candidates.end());
  report << "  nearest trace lines:\n";
  for (const std::size_t i : candidates) report << "    " << trace.textLine(effects[i]) << "\n";
}

void printFailure(std::ostream& report, const Scenario& scenario, int line, const std::string& source) {
  report << scenario.path << ":" << line << ": expectation failed: " << source << "\n";
}

bool checkEffect(const Scenario& scenario, const Expectation& expectation, const TraceIndex& index,
                 std::ostream& report) {
  const TickRange range = expectation.range.value_or(kWholeRun);
  const auto [first, last] = index.inRange(expectation.pattern.kind, range);
  std::int64_t found = 0;
  for (auto it = first; it != last; ++it)
    if (matches(expectation.pattern, index.trace().effects()[*it], index.trace())) ++found;
  // With a count the number must be exact, so a count of 0 demands that the effect does not occur;
  // without one, a single match is enough.
  const bool holds = expectation.count ? found == *expectation.count : found > 0;
  if (holds) return true;
  printFailure(report, scenario, expectation.line, expectation.source);
  report << "  found " << found << " " << describeRange(expectation.range) << ", wanted "
         << (expectation.count ? "exactly " + std::to_string(*expectation.count) : std::string("at least one"))
         << "\n";
  // When too many were found, the full matches inside the range have distance 0 and are therefore
  // the lines shown.
  printNearest(report, index, expectation.pattern, range);
  return false;
}

bool checkVar(const Scenario& scenario, const Expectation& expectation, const VarOutcome& outcome,
              const TraceIndex& index, std::ostream& report) {
  // The verdict was reached during the run; this function only words the failure and adds the
  // writes around it.
  if (!outcome.failed) return true;
  printFailure(report, scenario, expectation.line, expectation.source);
  const std::string when =
      outcome.tick == scenario.runTicks ? "after the end" : "at the end of tick " + std::to_string(outcome.tick);
  if (outcome.missing) {
    report << "  \"" << expectation.varName << "\" did not exist " << when << "\n";
  } else {
    report << "  \"" << expectation.varName << "\" was " << formatNumber(outcome.value) << " " << when << "\n";
  }
  // The pattern sets no value, so every write to the variable is a full match, whatever was
  // written.
  EffectPattern writes;
  writes.kind = EffectKind::Set;
  writes.text = expectation.varName;
  // A range of one tick ranks the writes by how close they are to the moment the value was judged,
  // on either side of it.
  printNearest(report, index, writes, TickRange{outcome.tick, outcome.tick});
  return false;
}

bool checkOrder(const Scenario& scenario, const Expectation& expectation, const TraceIndex& index,
                std::ostream& report) {
  const Trace& trace = index.trace();
  const auto& effects = trace.effects();
  const TickRange range = expectation.range.value_or(kWholeRun);
  // Shared by all the items: each search resumes where the last match ended, which is what
  // enforces the order. Taking the earliest match each time leaves the most trace for the items
  // after it.
  std::size_t position = 0;
  std::int64_t lastTick = -1;
  for (std::size_t item = 0; item < expectation.order.size(); ++item) {
    const EffectPattern& pattern = expectation.order[item].pattern;
    bool found = false;
    for (; position < effects.size(); ++position) {
      const Effect& effect = effects[position];
      // Ticks never go down, so nothing later can be in the range either.
      if (effect.tick > range.last) break;
      if (effect.tick < range.first || !matches(pattern, effect, trace)) continue;
      found = true;
      lastTick = effect.tick;
      // Steps past the match so that one effect cannot serve two items; two equal items in a row
      // need two effects.
      ++position;
      break;
    }
    if (found) continue;
    printFailure(report, scenario, expectation.line, expectation.source);
    report << "  line " << expectation.order[item].line << " (" << expectation.order[item].source << ") not found "
           << describeRange(expectation.range);
    // The item's index is also the number of items already matched, and lastTick is the tick of
    // the latest of them.
    if (item > 0) report << " after the " << item << " before it (the last at tick " << lastTick << ")";
    report << "\n";
    // Searches the whole range, not just what follows the previous match. For order A, B and a
    // trace with B at tick 3 and A at 5, the B at 3 is shown, revealing that the order was
    // reversed.
    printNearest(report, index, pattern, range);
    return false;
  }
  return true;
}

std::vector<std::string> linesOf(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final newline adds no empty line: "a\nb\n" gives two lines, "a\n\nb" three, and empty
  // content none.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    // Drops the carriage return of a Windows line ending, so that whole-line comparison works with
    // either ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool checkFile(const Scenario& scenario, const Expectation& expectation, std::ostream& report) {
  const std::string resolved = resolveSimulatorPath(expectation.path);
  std::error_code error;
  // The overload taking an error code reports trouble as false instead of throwing, which then
  // counts as having no content.
  const bool present = std::filesystem::is_regular_file(resolved, error);
  const std::optional<std::string> content = present ? readWholeFile(resolved) : std::nullopt;
  bool holds = false;
  switch (expectation.fileCheck) {
    // Tests for anything at the path, so a folder of that name fails this check too, while the
    // other checks need a regular file.
    case FileCheck::Missing: holds = !std::filesystem::exists(resolved, error); break;
    case FileCheck::Contains: holds = content && content->find(expectation.fileText) != std::string::npos; break;
    case FileCheck::Line: {
      if (!content) break;
      const auto lines = linesOf(*content);
      // The whole line must be equal, spaces included; Contains accepts the text anywhere, even
      // across lines.
      holds = std::find(lines.begin(), lines.end(), expectation.fileText) != lines.end();
      break;
    }
  }
  if (holds) return true;
  printFailure(report, scenario, expectation.line, expectation.source);
  if (expectation.fileCheck == FileCheck::Missing) {
    report << "  " << expectation.path << " exists\n";
  } else if (!content) {
    report << "  " << expectation.path << " does not exist\n";
  } else {
    const auto lines = linesOf(*content);
    report << "  " << expectation.path << " holds " << lines.size() << " lines; the first:\n";
    for (std::size_t i = 0; i < lines.size() && i < kFileLinesShown; ++i) report << "    " << lines[i] << "\n";
  }
  return false;
}

}  // namespace

// Parts the pattern leaves open match anything: a Set without a value accepts every write to the
// variable, and a Key without one accepts every value. The nearest-lines search uses this same
// test for its first tier.
bool matches(const EffectPattern& pattern, const Effect& effect, const Trace& trace) {
  if (effect.kind != pattern.kind) return false;
  switch (pattern.kind) {
    case EffectKind::Set:
      return trace.variableName(effect.a) == pattern.text &&
             (!pattern.setValue || equalValues(*pattern.setValue, effect.value));
    case EffectKind::Key: return effect.a == pattern.id && (!pattern.keyValue || effect.b == *pattern.keyValue);
    case EffectKind::Wave: return trace.text(effect) == pattern.text && (!pattern.flags || effect.a == *pattern.flags);
    case EffectKind::Command:
    case EffectKind::Box: return trace.text(effect) == pattern.text;
    case EffectKind::Pause:
    case EffectKind::Window: return effect.a == pattern.id;
    case EffectKind::Ipc:
      // A write is compared by its bytes, a read only by id and size.
      if (pattern.ipcWrite) return effect.ipcEntry == IpcEntry::Write && effect.a == pattern.id && trace.text(effect) == pattern.bytes;
      return effect.ipcEntry == IpcEntry::Read && effect.a == pattern.id && effect.b == pattern.size;
    case EffectKind::Image:
      return trace.sourceName(effect) == pattern.text && effect.a == pattern.id && effect.b == pattern.image;
    case EffectKind::Click:
      return (pattern.anyGauge || trace.sourceName(effect) == pattern.text) && effect.c == pattern.id;
  }
  return false;
}

std::size_t checkExpectations(const Scenario& scenario, const Trace& trace, const std::vector<VarOutcome>& vars,
                              std::ostream& report) {
  const TraceIndex index(trace);
  std::size_t failed = 0;
  // Goes by index because vars runs parallel to the expectations: vars[i] belongs to expectation
  // i, so the vector must reach at least as far as the last Var expectation.
  for (std::size_t i = 0; i < scenario.expectations.size(); ++i) {
    const Expectation& expectation = scenario.expectations[i];
    bool holds = true;
    switch (expectation.kind) {
      case Expectation::Kind::Effect: holds = checkEffect(scenario, expectation, index, report); break;
      case Expectation::Kind::Var: holds = checkVar(scenario, expectation, vars[i], index, report); break;
      case Expectation::Kind::Order: holds = checkOrder(scenario, expectation, index, report); break;
      case Expectation::Kind::File: holds = checkFile(scenario, expectation, report); break;
    }
    // A failure does not stop the loop, so one run reports every expectation that fails, in
    // scenario order.
    if (!holds) ++failed;
  }
  return failed;
}

}  // namespace kavelsim
