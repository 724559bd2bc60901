/*
 * Turns a run's effect records into readable text, a line for each moment. Records of one tick
 * gather in groups by actor; once another tick begins, each group either extends a steady repeat
 * already on a line or gets a new line. Writing then joins nearby lines into entries and sets them
 * under the phase headings. Open repeats point into the stored lines by index, so lines are only
 * ever appended. Records have to come in tick order, as gaps are reckoned from the tick before.
 */
#include "sim/outputs/timeline.h"

#include <algorithm>

#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// The longest line of one moment: further effects are counted, not listed.
constexpr std::size_t kLongestWhat = 200;
constexpr int kTickColumn = 7;
// 5 for the clock, kTickColumn's 7 and 2 blanks make 14; a change to the tick's width has to be
// carried over here.
constexpr std::size_t kTextColumn = 14;  // mm:ss, the tick, two blanks
constexpr std::size_t kLineWidth = 100;
// Moments of one actor this close together share a line.
constexpr std::int64_t kSharedLineSeconds = 3;
// Different actors' effects this close together are one moment.
constexpr std::int64_t kSameMomentTicks = 2;

std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Long lines continue under the start of their text.
void writeWrapped(std::ostream& out, const std::string& text) {
  const std::string indent(kTextColumn, ' ');
  std::size_t start = 0;
  while (text.size() - start > kLineWidth) {
    // Between two actors if one ends far enough along, else after any comma, else anywhere.
    std::size_t cut = text.rfind("; ", start + kLineWidth);
    // In a first line a "; " at 30 is passed over for the last comma up to 100, one at 50 or later
    // is taken. The search also reaches back into lines already written, which the lower bound
    // rules out.
    if (cut == std::string::npos || cut < start + kLineWidth / 2) cut = text.rfind(", ", start + kLineWidth);
    if (cut == std::string::npos || cut <= start) {
      cut = start + kLineWidth;
    } else {
      // The mark stays at the end of its line; the blank after it is skipped below.
      cut += 1;
    }
    out << text.substr(start, cut - start) << "\n" << indent;
    start = cut;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  out << text.substr(start) << "\n";
}

}  // namespace

// The widest gap that can open a repeat is a second in whole ticks, and at least one: a rate of
// 18.2 gives 18, one of 0.5 gives 1.
Timeline::Timeline(TimelineSetup setup)
    : setup_(std::move(setup)), maxStride_(std::max<std::int64_t>(1, truncateToInt64(setup_.rate))) {}

void Timeline::consume(const EffectRecord& record) {
  // The flush has to come before tick_ changes, because fold stamps lines with the tick its groups
  // belong to.
  if (record.tick != tick_) flushTick();
  tick_ = record.tick;
  if (phase_.see(record)) {
    flushTick();  // what came before the announcement in this tick stays under the phase before
    runs_.clear();  // a repeat that goes on into the new phase starts a line of its own there
    const int phase = phase_.phase();
    lines_.push_back(Line{record.tick, {}, "phase " + std::to_string(phase) + ": " + phaseName(phase), {}, true});
  }
  // The announcement itself is added after its heading, so it stands under the new phase.
  const Moment moment = describe(record);
  add(moment, record.kind == "set" && moment.lane == Lane::Hands);
}

void Timeline::note(std::int64_t tick, const Moment& moment) {
  if (tick != tick_) flushTick();
  tick_ = tick;
  add(moment, false);
}

void Timeline::add(const Moment& moment, bool set) {
  auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.who == moment.who; });
  if (group == groups_.end()) {
    groups_.push_back(Group{moment.who, {}});
    group = groups_.end() - 1;
  }
  group->items.push_back(Item{moment.what, moment.subject, moment.key, set});
}

std::string Timeline::whatOf(const Group& group) {
  std::string text;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    const Item& item = group.items[i];
    std::string part;
    if (item.key) {
      part = (i > 0 && group.items[i - 1].key) ? " then " + item.what : "key " + item.what;
    } else {
      part = item.what;
    }
    std::size_t same = 1;
    // Equal neighbours count as one part: A, A, B reads "A (2×), B", while A, B, A stays three
    // parts.
    while (i + same < group.items.size() && group.items[i + same].what == item.what &&
           group.items[i + same].key == item.key)
      ++same;
    if (same > 1) part += " (" + std::to_string(same) + "\u00d7)";
    const bool joined = item.key && i > 0 && group.items[i - 1].key;
    // The first part is taken whole however long it is. With five items of which three are told,
    // the text ends in "… and 2 more".
    if (!text.empty() && text.size() + part.size() > kLongestWhat) {
      text += " \u2026 and " + std::to_string(group.items.size() - shown) + " more";
      return text;
    }
    if (!text.empty() && !joined) text += ", ";
    text += part;
    shown += same;
    i += same - 1;
  }
  return text;
}

// What makes two groups the same repeat: the actor and the subjects in order, not the wording, so
// a setting whose value changes can still match. The separator keeps "ab", "c" apart from "a",
// "bc".
std::string Timeline::subjectOf(const Group& group) {
  std::string subject = group.who;
  for (const Item& item : group.items) subject += "\x1f" + item.subject;
  return subject;
}

void Timeline::flushTick() {
  for (const Group& group : groups_) fold(group);
  groups_.clear();
}

void Timeline::fold(const Group& group) {
  const std::string what = whatOf(group);
  const std::string subject = subjectOf(group);
  const auto found = runs_.find(subject);
  if (found != runs_.end()) {
    Run& run = found->second;
    const std::int64_t gap = tick_ - run.last;
    // The second occurrence may come up to maxStride_ later and fixes the stride; from then on the
    // gap must be exact. Ticks 10, 14, 18 fold with stride 4, and one at 23 starts a new line.
    const bool steady = run.count == 1 ? gap <= maxStride_ : gap == run.stride;
    if (steady) {
      if (run.count == 1) run.stride = gap;
      run.last = tick_;
      ++run.count;
      run.lastWhat = what;
      close(run);
      return;
    }
  }
  Run run;
  run.line = lines_.size();
  run.first = run.last = tick_;
  run.count = 1;
  run.firstWhat = run.lastWhat = what;
  run.singleSet = group.items.size() == 1 && group.items[0].set;
  lines_.push_back(Line{tick_, group.who, {}, group.items, false});
  close(run);
  runs_[subject] = run;
}

// Writes the run's line as it stands.
void Timeline::close(Run& run) {
  Line& line = lines_[run.line];
  std::string text;
  // Empty items mark a folded repeat, which entries() and write() then keep from joining other
  // lines.
  if (run.count > 1) line.items.clear();
  if (run.count == 1) {
    text += run.firstWhat;
  } else {
    const std::string pace = run.stride == 1 ? "every tick " : "every " + std::to_string(run.stride) + " ticks ";
    const std::string range = pace + std::to_string(run.first) + "\u2013" + std::to_string(run.last) + " (" +
                              std::to_string(run.count) + "\u00d7)";
    if (run.firstWhat == run.lastWhat) {
      text += run.firstWhat + ", " + range;
    } else if (run.singleSet) {
      const std::size_t equals = run.lastWhat.rfind(" = ");
      // Settings "x = 1" to "x = 3" at ticks 10, 14, 18 read "x = 1 → 3, every 4 ticks 10–18
      // (3×)".
      text += run.firstWhat + " \u2192 " + run.lastWhat.substr(equals + 3) + ", " + range;
    } else {
      text += run.firstWhat + " \u2192 " + run.lastWhat + ", " + range;
    }
  }
  line.what = std::move(text);
}

// Entries point into lines_ and hold only until it changes. The window runs from the line before,
// not the first, so at 18 ticks a second (54 ticks) lines at 0, 50 and 100 share one entry.
std::vector<Timeline::Entry> Timeline::entries() const {
  std::vector<Entry> list;
  for (const Line& line : lines_) {
    if (!list.empty() && !line.heading && !line.items.empty()) {
      Entry& previous = list.back();
      const Line& last = *previous.lines.back();
      const bool close = line.tick - previous.last <= kSharedLineSeconds * maxStride_;
      if (previous.who == line.who && !last.items.empty() && close) {
        previous.lines.push_back(&line);
        previous.last = line.tick;
        continue;
      }
    }
    list.push_back(Entry{line.tick, line.tick, line.who, {&line}});
  }
  return list;
}

// A lone line keeps its wording; joined lines list their other items and only count the keys, as
// in "a, b, and 3 key events".
std::string Timeline::entryText(const Entry& entry) {
  if (entry.lines.size() == 1) return entry.lines.front()->what;
  std::string text;
  std::size_t keys = 0;
  for (const Line* line : entry.lines) {
    for (const Item& item : line->items) {
      if (item.key) {
        ++keys;
        continue;
      }
      if (!text.empty()) text += ", ";
      text += item.what;
    }
  }
  if (keys > 0) {
    const std::string count = std::to_string(keys) + (keys == 1 ? " key event" : " key events");
    text += text.empty() ? count : ", and " + count;
  }
  return text;
}

void Timeline::write(std::ostream& out) {
  // The last tick has no later record to flush it, so its groups would be missing without this.
  flushTick();
  out << setup_.scenario << ": " << setup_.runTicks << " ticks at " << formatNumber(setup_.rate)
      << " per second, " << clockText(setup_.runTicks, setup_.rate) << " of simulated time\n"
      << "mm:ss   tick  who: what (headings: the crew's phase as its recordings show it)\n";
  // Actors' entries a tick or two apart are one moment and share a line; a folded repeat keeps its own.
  std::string moment;
  std::int64_t first = 0;
  std::int64_t last = 0;
  const auto flush = [&] {
    if (moment.empty()) return;
    out << clockText(first, setup_.rate) << padLeft(std::to_string(first), kTickColumn) << "  ";
    writeWrapped(out, moment);
    moment.clear();
  };
  for (const Entry& entry : entries()) {
    const Line& line = *entry.lines.front();
    if (line.heading) {
      flush();
      out << "\n" << clockText(entry.first, setup_.rate) << "  " << line.what << "\n";
      continue;
    }
    std::string text = entry.who + ": " + entryText(entry);
    if (entry.last != entry.first) text += " (to " + std::to_string(entry.last) + ")";
    const bool single = !line.items.empty();
    if (single && !moment.empty() && entry.first - last <= kSameMomentTicks) {
      moment += "; " + text;
      last = std::max(last, entry.last);
      continue;
    }
    flush();
    moment = std::move(text);
    first = entry.first;
    last = entry.last;
    // A folded repeat goes out at once, else the next entry within two ticks would be added to it.
    if (!single) flush();
  }
  flush();
}

}  // namespace kavelsim
