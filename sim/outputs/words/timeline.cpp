#include "sim/outputs/words/timeline.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "module/catalogue.h"
#include "module/gauge_names.h"
#include "sim/interface/crew_flow.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// The longest line of one moment: further effects are counted, not listed.
constexpr std::size_t kLongestWhat = 200;
constexpr int kTickColumn = 7;
constexpr std::size_t kTextColumn = 14;  // mm:ss, the tick, two blanks
constexpr std::size_t kLineWidth = 100;
// Moments of one actor this close together share a line.
constexpr std::int64_t kSharedLineSeconds = 3;
// Different actors' effects this close together are one moment.
constexpr std::int64_t kSameMomentTicks = 2;
// The climb goes on to phase 14: the crew never uses 13.
constexpr int kClimbPhase = 12;
// The subject of a press of the crew button, which a note of the crew may follow.
constexpr std::string_view kPressSubject = "bi kkp";
// A line of the crew's hands, a pose of the mechanic's figure or a sound this soon after the last of
// its kind joins it.
constexpr std::int64_t kFoldSeconds = 60;
// The crew's hands: a burst of settings, seconds apart, is one line; a later one has its own.
constexpr std::int64_t kHandsFoldSeconds = 20;
// One speaker's words this close together share a line.
constexpr std::int64_t kSpeechLineSeconds = 12;
constexpr std::string_view kSounds = "sounds";
constexpr std::string_view kPilot = "pilot";
// The actors whose lines are kept short, and how long their part of a line may be.
constexpr std::string_view kCrewHands = "crew hands";
constexpr std::string_view kCockpitState = "cockpit state";
constexpr std::string_view kPanel = "panel";
constexpr std::string_view kTug = "tug";
constexpr std::string_view kIpcPeer = "IPC peer";
constexpr std::string_view kMechanic = "mechanic";
constexpr std::size_t kLongestListed = 60;

// What the crew's hands, the start hook, the panel, the tug and the IPC peer do takes at most a line
// (the trace has it all); what people say is never cut.
std::string shortened(const std::string& who, std::string text) {
  if (who != kCrewHands && who != kCockpitState && who != kPanel && who != kTug && who != kIpcPeer) return text;
  if (text.size() <= kLongestListed) return text;
  const std::size_t cut = text.rfind(", ", kLongestListed);
  if (cut == std::string::npos) return text;
  std::size_t more = 1;
  for (std::size_t at = text.find(", ", cut + 2); at != std::string::npos; at = text.find(", ", at + 2)) ++more;
  if (more < 2) return text;
  return text.substr(0, cut) + " \u2026 and " + std::to_string(more) + " more";
}

// A gauge that serves a request sets its variable back: the sound it plays, the answer she gives
// says it all.
bool routineReset(const EffectRecord& record) {
  if (record.kind != "set") return false;
  return (record.source == kavel::gauge_name::kSound && record.arguments == std::string(kavel::var::kSound) + " = 0") ||
         (record.source == kavel::gauge_name::kStewardess &&
          record.arguments == std::string(kavel::var::kStewardessCall) + " = 0");
}

bool isSpeaker(const std::string& who) {
  return who == "flight engineer" || who == "co-pilot" || who == "crew" || who == "mechanic" || who == "stewardess";
}

std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The lines of a long text, each from where it begins to where it ends: parted between two actors
// (with `actorsFirst`) if one ends far enough along, else after a comma, else between words, else
// anywhere.
std::vector<std::pair<std::size_t, std::size_t>> wrappedLines(const std::string& text, bool actorsFirst) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t start = 0;
  while (text.size() - start > kLineWidth) {
    const auto farEnough = [&](std::size_t at) { return at != std::string::npos && at >= start + kLineWidth / 2; };
    std::size_t cut = text.rfind("; ", start + kLineWidth);
    const std::size_t comma = text.rfind(", ", start + kLineWidth);
    if (!farEnough(cut) || (!actorsFirst && farEnough(comma) && comma > cut)) cut = comma;
    if (farEnough(cut)) {
      cut += 1;  // after the mark
    } else {
      cut = text.rfind(' ', start + kLineWidth);
      if (!farEnough(cut)) cut = start + kLineWidth;
    }
    lines.emplace_back(start, cut);
    start = cut;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  lines.emplace_back(start, text.size());
  return lines;
}

// Long lines continue under the start of their text; they part between actors where that takes no
// more lines than parting at any comma.
void writeWrapped(std::ostream& out, const std::string& text) {
  auto lines = wrappedLines(text, true);
  if (auto tight = wrappedLines(text, false); tight.size() < lines.size()) lines = std::move(tight);
  const std::string indent(kTextColumn, ' ');
  for (std::size_t i = 0; i < lines.size(); ++i)
    out << (i > 0 ? indent : std::string()) << text.substr(lines[i].first, lines[i].second - lines[i].first) << "\n";
}

// A heading, or kavelsim's note on the crew, parts where its sentence does (after a colon) when it
// is too long for one line.
void writeHeading(std::ostream& out, const std::string& text) {
  const std::size_t colon = text.rfind(": ", kLineWidth);
  if (text.size() <= kLineWidth || colon == std::string::npos || colon < kLineWidth / 2) {
    writeWrapped(out, text);
    return;
  }
  out << text.substr(0, colon + 1) << "\n" << std::string(kTextColumn, ' ');
  writeWrapped(out, text.substr(colon + 2));
}

}  // namespace

Timeline::Timeline(TimelineSetup setup)
    : setup_(std::move(setup)), maxStride_(std::max<std::int64_t>(1, truncateToInt64(setup_.rate))) {}

void Timeline::consume(const EffectRecord& record) {
  if (record.tick != tick_) flushTick();
  tick_ = record.tick;
  const int before = crew_.phase();
  if (crew_.see(record)) announced(record.tick, before);
  // The icons' first images are where the panel starts, not something that happened.
  if (routineReset(record) || (record.kind == "image" && record.tick == 0)) return;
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
  group->items.push_back(
      Item{moment.what, moment.subject, moment.key, set, moment.lane == Lane::Mechanic, moment.lane == Lane::Speech,
           moment.valueWords, moment.followUp});
}

// What came before the change in this tick stays under the phase before; a repeat that goes on into
// the new phase stays on its line.
void Timeline::heading(std::int64_t tick, int before) {
  flushTick();
  lines_.push_back(headingLine(tick, before));
}

Timeline::Line Timeline::headingLine(std::int64_t tick, int before) const {
  const int phase = crew_.phase();
  const bool skipped = before == kClimbPhase && phase == kClimbPhase + 2;
  // A phase that waits for the crew button alone says so as it begins.
  const std::string pressOnly = CrewFollower::pressOnlyWords(phase);
  return Line{tick, tick, {}, "phase " + std::to_string(phase) + ": " + phaseName(phase) +
                                  (skipped ? " (the crew has no phase 13)" : "") +
                                  (pressOnly.empty() ? "" : " \u2014 " + pressOnly), {}, true};
}

// What kavelsim says of the crew between its phases (an announcement lost, the crew as the run ends)
// stands where a heading would, under the phase it belongs to.
void Timeline::crewNote(std::int64_t tick, std::string words) {
  flushTick();
  lines_.push_back(Line{tick, tick, {}, std::move(words), {}, true});
}

// The crew moves on at the end of a tick: by a press of its button, or with its conditions met.
void Timeline::endOfTick(std::int64_t tick, const PanelHost& host) {
  if (tick != tick_) flushTick();
  tick_ = tick;
  const int before = crew_.phase();
  const bool moved = crew_.endOfTick(tick, host);
  bool pressed = false;
  for (Group& group : groups_)
    for (Item& item : group.items) {
      if (item.subject != kPressSubject) continue;
      pressed = true;
      if (crew_.pressIgnored()) item.what += " \u2014 ignored: " + CrewFollower::ignoredWords(*crew_.ignored());
    }
  if (moved) {
    // The tick's own effects led to the phase its conditions end; a press opens the phase it leads to.
    if (!pressed) {
      heading(tick, before);
    } else {
      flushTick();
      std::size_t at = lines_.size();
      while (at > 0 && lines_[at - 1].tick == tick && !lines_[at - 1].heading) --at;
      insertHeading(at, headingLine(tick, before));
    }
  }
  if (const std::optional<LostAnnouncement>& lost = crew_.lostNow()) {
    // Lost as the phase begins: its heading says so.
    const std::string words = CrewFollower::lostWords(*lost, tick);
    if (moved && !pressed && !lines_.empty() && lines_.back().heading && lines_.back().tick == tick) {
      lines_.back().what += " \u2014 " + words;
    } else {
      crewNote(tick, words);
    }
  }
  // A run that ends with the crew under way ends with what it waits for.
  if (tick == setup_.runTicks && setup_.runTicks > 0 && crew_.phase() != 0)
    crewNote(tick, "at the end of the run, " + crew_.standing(tick, host));
}

// An announcement that a press brought opens its phase above that press.
void Timeline::announced(std::int64_t tick, int before) {
  flushTick();
  for (std::size_t at = lines_.size(); at > 0 && !lines_[at - 1].heading; --at) {
    const Line& line = lines_[at - 1];
    if (tick - line.tick > flow::kPressBringsAnnouncementAfter) break;
    const bool press = std::any_of(line.items.begin(), line.items.end(),
                                   [](const Item& item) { return item.subject == kPressSubject; });
    if (press) {
      // Its clock is the press's: the phase opens with it.
      insertHeading(at - 1, headingLine(line.tick, before));
      return;
    }
  }
  lines_.push_back(headingLine(tick, before));
}

void Timeline::insertHeading(std::size_t at, Line heading) {
  for (auto& [subject, run] : runs_)
    if (run.line >= at) ++run.line;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(heading));
}

std::string Timeline::whatOf(const Group& group) {
  std::string text;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < group.items.size(); ++i) {
    const Item& item = group.items[i];
    std::string part;
    if (item.key) {
      part = (i > 0 && group.items[i - 1].key) ? " then " + item.what : item.what;
    } else {
      part = item.what;
    }
    std::size_t same = 1;
    while (i + same < group.items.size() && group.items[i + same].what == item.what &&
           group.items[i + same].key == item.key)
      ++same;
    if (same > 1) part += " (" + std::to_string(same) + "\u00d7)";
    const bool joined = item.key && i > 0 && group.items[i - 1].key;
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
  // The mechanic's figure moves from one pose to the next; its changes are never a steady repeat.
  const bool figure = std::all_of(group.items.begin(), group.items.end(), [](const Item& item) { return item.figure; });
  const auto found = figure ? runs_.end() : runs_.find(subject);
  if (found != runs_.end()) {
    Run& run = found->second;
    const std::int64_t gap = tick_ - run.last;
    const bool steady = run.count == 1 ? gap <= maxStride_ : gap == run.stride;
    if (steady) {
      if (run.count == 1) run.stride = gap;
      run.last = tick_;
      ++run.count;
      run.lastWhat = what;
      if (run.singleValue) run.lastValue = group.items[0].valueWords;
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
  run.singleValue = group.items.size() == 1 && !group.items[0].valueWords.empty();
  const bool speech = std::any_of(group.items.begin(), group.items.end(), [](const Item& item) { return item.speech; });
  const bool followUp = std::all_of(group.items.begin(), group.items.end(), [](const Item& item) { return item.followUp; });
  lines_.push_back(Line{tick_, tick_, group.who, {}, group.items, false, figure, speech, followUp});
  close(run);
  if (!figure) runs_[subject] = run;
}

// Writes the run's line as it stands.
void Timeline::close(Run& run) {
  Line& line = lines_[run.line];
  std::string text;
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
      text += run.firstWhat + " \u2192 " + run.lastWhat.substr(equals + 3) + ", " + range;
    } else if (run.singleValue) {
      text += run.firstWhat + " \u2192 " + run.lastValue + ", " + range;
    } else {
      text += run.firstWhat + " \u2192 " + run.lastWhat + ", " + range;
    }
  }
  line.what = std::move(text);
}

namespace {
enum class FoldKind : std::uint8_t { None, Hands, Figure, Sounds, FollowUp };
}  // namespace

void Timeline::foldLines() {
  const auto kindOf = [](const Line& line) {
    if (line.heading) return FoldKind::None;
    if (line.figure) return FoldKind::Figure;
    if (line.followUp) return FoldKind::FollowUp;
    if (line.who == kCrewHands) return FoldKind::Hands;
    if (line.who == kSounds) return FoldKind::Sounds;
    return FoldKind::None;
  };
  std::vector<Line> kept;
  // The last kept line of each kind (the mechanic's own lines take his figure's poses), since the last
  // heading.
  std::map<FoldKind, std::size_t> open;
  std::optional<std::size_t> mechanic;
  // Each actor's last kept line, across the headings: what follows from it goes on whatever the crew does.
  std::map<std::string, std::size_t> lastOfActor;
  for (Line& line : lines_) {
    if (line.heading) {
      // The cockpit's running sounds go on across the crew's phases.
      std::erase_if(open, [](const auto& entry) { return entry.first != FoldKind::Sounds; });
      // His poses still go with his words when the crew moves on as he speaks.
      if (mechanic && line.tick - kept[*mechanic].tick > kSameMomentTicks) mechanic.reset();
    }
    const FoldKind kind = kindOf(line);
    if (kind == FoldKind::FollowUp) {
      if (const auto last = lastOfActor.find(line.who); last != lastOfActor.end()) {
        joinFollowUp(kept[last->second], line);
        continue;
      }
    }
    std::optional<std::size_t> into;
    if (kind == FoldKind::Figure) {
      into = mechanic;
    } else if (kind != FoldKind::None && open.contains(kind)) {
      into = open[kind];
    }
    const std::int64_t window = kind == FoldKind::Hands ? kHandsFoldSeconds : kFoldSeconds;
    if (into && line.tick - kept[*into].last <= window * maxStride_) {
      Line& target = kept[*into];
      // His poses as he speaks go with his words; the line says where he goes afterwards.
      if (kind == FoldKind::Figure && target.speech && (line.what == kStandingBy || line.what == kSignalling)) continue;
      const bool soon = line.tick - target.last <= kSharedLineSeconds * maxStride_;
      const std::string added = soon || kind == FoldKind::Hands
                                    ? line.what
                                    : "then " + line.what + " (" + clockText(line.tick, setup_.rate) + ")";
      if (target.items.empty()) target.items.push_back(Item{target.what, {}, false, false, false, false, {}, false});
      if (kind == FoldKind::Hands && !line.items.empty()) {
        target.items.insert(target.items.end(), line.items.begin(), line.items.end());
      } else {
        target.items.push_back(Item{added, {}, false, false, kind == FoldKind::Figure, false, {}, false});
      }
      std::vector<const Item*> items;
      for (const Item& item : target.items) items.push_back(&item);
      target.what = itemsText(items);
      if (kind == FoldKind::Hands) target.last = std::max(target.last, line.last);
      continue;
    }
    if (line.who == kMechanic) mechanic = kept.size();
    lastOfActor[line.who] = kept.size();
    if (kind != FoldKind::None && kind != FoldKind::Figure) open[kind] = kept.size();
    kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
}

// However long after: "then the nose has turned, heading 90.0° (08:33)". After one of its kind only
// the new value, with its clock after a pause; values that follow on without a pause give the last of
// them: "steering toward 95.1° (09:07) … 110.4°, 105.3° (10:17) … 90.0°".
void Timeline::joinFollowUp(Line& target, const Line& line) const {
  const bool pause = line.tick - std::max(target.tick, target.joinedAt) > kSharedLineSeconds * maxStride_;
  const std::string clock = " (" + clockText(line.tick, setup_.rate) + ")";
  if (target.items.empty()) target.items.push_back(Item{target.what, {}, false, false, false, false, {}, false});
  const Item* single = line.items.size() == 1 ? &line.items.front() : nullptr;
  Item& last = target.items.back();
  if (target.joinedAt < 0) target.joinedWords = last.what;  // the line's own moment
  target.joinedAt = line.tick;
  const bool sameKind = single != nullptr && !single->valueWords.empty() && last.subject == single->subject;
  if (sameKind && !pause) {
    last.what = target.joinedWords + " \u2026 " + single->valueWords;
  } else {
    if (sameKind) {
      target.joinedWords = single->valueWords + clock;
    } else {
      target.joinedWords = pause ? "then " + line.what + clock : line.what;
    }
    target.items.push_back(
        Item{target.joinedWords, single != nullptr ? single->subject : std::string(), false, false, false, false, {}, false});
  }
  std::vector<const Item*> items;
  for (const Item& item : target.items) items.push_back(&item);
  target.what = itemsText(items);
}

std::vector<Timeline::Entry> Timeline::entries() const {
  std::vector<Entry> list;
  for (const Line& line : lines_) {
    if (!list.empty() && !line.heading && !line.items.empty()) {
      Entry& previous = list.back();
      const Line& last = *previous.lines.back();
      const bool close = line.tick - previous.last <= kSharedLineSeconds * maxStride_ ||
                         (line.tick - previous.last <= kSpeechLineSeconds * maxStride_ && isSpeaker(line.who));
      if (previous.who == line.who && !last.items.empty() && close) {
        previous.lines.push_back(&line);
        previous.last = std::max(previous.last, line.last);
        continue;
      }
    }
    list.push_back(Entry{line.tick, line.last, line.who, {&line}});
  }
  return list;
}

std::string Timeline::itemsText(const std::vector<const Item*>& items) {
  std::string text;
  std::size_t keys = 0;
  for (const Item* item : items) {
    if (item->key) {
      ++keys;
      continue;
    }
    if (!text.empty()) text += ", ";
    text += item->what;
  }
  if (keys > 0) {
    const std::string count = std::to_string(keys) + (keys == 1 ? " key event" : " key events");
    text += text.empty() ? count : ", and " + count;
  }
  return text;
}

std::string Timeline::entryText(const Entry& entry) {
  if (entry.lines.size() == 1) return entry.lines.front()->what;
  std::vector<const Item*> items;
  for (const Line* line : entry.lines)
    for (const Item& item : line->items) items.push_back(&item);
  return itemsText(items);
}

void Timeline::write(std::ostream& out) {
  flushTick();
  foldLines();
  out << setup_.scenario << ": " << setup_.runTicks << " ticks at " << formatNumber(setup_.rate)
      << " per second, " << clockText(setup_.runTicks, setup_.rate) << " of simulated time\n"
      << "mm:ss   tick  who: what (\u25b6 the crew's phase, as kavelsim follows it)\n";
  // Actors' entries a tick or two apart are one moment and share a line, and so do words that answer
  // words, or a press of the crew button, within a few seconds; a folded repeat keeps its own line.
  std::string moment;
  std::int64_t first = 0;
  std::int64_t reach = 0;    // where the moment's last entry began
  std::optional<std::int64_t> answerable;  // the moment's last words or press, which words may answer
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
      out << clockText(entry.first, setup_.rate) << "  ";
      writeHeading(out, "\u25b6 " + line.what);
      continue;
    }
    std::string text = entry.who + ": " + shortened(entry.who, entryText(entry));
    if (entry.last != entry.first) text += " (to " + std::to_string(entry.last) + ")";
    const bool single = !line.items.empty();
    const bool words = isSpeaker(entry.who) && line.speech;
    const std::int64_t gap = entry.first - reach;
    const bool joins = gap <= kSameMomentTicks || (words && gap <= kSharedLineSeconds * maxStride_) ||
                       (words && answerable && entry.first - *answerable <= kSpeechLineSeconds * maxStride_);
    const bool answers = words || entry.who == kPilot;
    if (single && !moment.empty() && joins) {
      moment += "; " + text;
      reach = entry.lines.back()->tick;
      if (answers) answerable = entry.lines.back()->tick;
      continue;
    }
    flush();
    moment = std::move(text);
    first = entry.first;
    reach = entry.lines.back()->tick;
    answerable = answers ? std::optional<std::int64_t>(entry.lines.back()->tick) : std::nullopt;
    if (!single) flush();
  }
  flush();
}

}  // namespace kavelsim
