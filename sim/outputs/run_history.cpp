/*
 * Turns the stream of effect records into lanes, spans and steps. consume first lets the crew
 * follower see a record, then takes out any sound request, and last files the moment under the
 * lane that describe chose. mark finds or opens a lane, and fold lengthens its last span or starts
 * a new one. endOfTick has to follow the effects of its tick, because it adds to the words of a
 * press already filed.
 */
#include "sim/outputs/run_history.h"

#include <algorithm>

#include "module/gauge_names.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {

// The gap is measured from the span's last effect, not its first, so a busy span can run far
// longer than the gap. With a gap of 18, effects at ticks 10 and 28 share a span, and one at 47
// opens another.
void RunHistory::fold(std::vector<Span>& spans, std::int64_t tick, const std::string& what, bool repeatsOnly) const {
  if (!spans.empty() && tick - spans.back().last <= handGap_ && (!repeatsOnly || spans.back().firstWhat == what)) {
    Span& span = spans.back();
    span.last = tick;
    ++span.effects;
    if (span.lastWhat != what) span.lastWhat = what;
    return;
  }
  spans.push_back(Span{tick, tick, 1, what, what});
}

void RunHistory::mark(const std::string& lane, std::int64_t tick, const std::string& what, bool repeatsOnly) {
  auto found = std::find_if(lanes.begin(), lanes.end(), [&](const MarkLane& l) { return l.name == lane; });
  if (found == lanes.end()) {
    lanes.push_back(MarkLane{lane, {}});
    // push_back may move the lanes, which leaves the old iterator unusable.
    found = lanes.end() - 1;
  }
  fold(found->spans, tick, what, repeatsOnly);
}

void RunHistory::endOfTick(std::int64_t tick, const PanelHost& host) {
  if (crew_.endOfTick(tick, host))
    phases.push_back(Step{tick, static_cast<double>(crew_.phase()), phaseName(crew_.phase())});
  if (!crew_.pressIgnored()) return;
  // The press of this tick, the last of the panel's moments.
  constexpr std::string_view kPress = "pilot: presses the crew button";
  for (MarkLane& lane : lanes) {
    if (lane.name != "panel" || lane.spans.empty() || lane.spans.back().last != tick) continue;
    Span& span = lane.spans.back();
    const std::string ignored = ", ignored: " + CrewFollower::ignoredWords(*crew_.ignored());
    if (span.lastWhat.starts_with(kPress)) span.lastWhat += ignored;
    // A span of one effect shows the same words at both ends, so both get the addition; in a
    // longer span firstWhat tells of an earlier effect and stays.
    if (span.effects == 1 && span.firstWhat.starts_with(kPress)) span.firstWhat = span.lastWhat;
  }
}

void RunHistory::consume(const EffectRecord& record) {
  if (crew_.see(record)) {
    phases.push_back(Step{record.tick, static_cast<double>(crew_.phase()), phaseName(crew_.phase())});
  }
  const Moment moment = describe(record);
  if (record.kind == "command" || record.kind == "wave") {
    SoundRequest request;
    request.tick = record.tick;
    if (record.kind == "wave") {
      // Split at the last space, so a path with spaces stays whole: "My Sounds/a.wav 1" gives the
      // path "My Sounds/a.wav" and flags 1. Without a space, all of it is the path and the flags
      // are 0.
      const std::size_t space = record.arguments.rfind(' ');
      request.channel = Channel::Wave;
      request.path = std::string(record.arguments.substr(0, space));
      const std::string_view flags =
          space == std::string_view::npos ? std::string_view() : record.arguments.substr(space + 1);
      request.flags = static_cast<std::uint32_t>(parseInteger(flags, 0, 0xFFFFFFFF).value_or(0));
      sounds.push_back(std::move(request));
      return;
    }
    request.path = std::string(playedPath(record.arguments));
    if (!request.path.empty()) sounds.push_back(std::move(request));
  }
  switch (moment.lane) {
    case Lane::Speech:
      mark(moment.who, record.tick, moment.what, true);
      return;
    case Lane::Mechanic:
      mechanic.push_back(Step{record.tick, moment.value.value_or(0.0), moment.what});
      return;
    case Lane::TugState:
      tugState.push_back(Step{record.tick, moment.value.value_or(0.0), moment.what});
      return;
    case Lane::Wave:
      return;
    case Lane::Ipc:
      mark("IPC", record.tick, moment.what, false);
      return;
    case Lane::Panel:
      mark("panel", record.tick, moment.who + ": " + moment.what, false);
      if (record.kind == "image") {
        const std::size_t space = record.arguments.find(' ');
        const std::int64_t icon = parseInteger(record.arguments.substr(0, space), 1, 0xFFFFFFFF).value_or(0);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : record.arguments.substr(space + 1);
        // 0 is a valid image, so -1 stands for one that cannot be read; such a change keeps its
        // mark but adds nothing to images.
        const std::int64_t image = parseInteger(rest, 0, 0xFFFFFFFF).value_or(-1);
        if (icon > 0 && image >= 0)
          images.push_back(ImageChange{record.tick, std::string(record.source), static_cast<std::uint32_t>(icon),
                                       static_cast<std::uint32_t>(image)});
      }
      return;
    case Lane::Hands:
      break;
  }
  const std::string& what = moment.what;
  if (record.source != kavel::gauge_name::kCrew) {
    mark(moment.who, record.tick, what, false);
    return;
  }
  fold(hands, record.tick, what, false);
}

}  // namespace kavelsim
