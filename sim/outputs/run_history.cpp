#include "sim/outputs/run_history.h"

#include "module/gauge_names.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {

void RunHistory::endOfTick(std::int64_t tick, const PanelHost& host) {
  if (crew_.endOfTick(tick, host))
    phases.push_back(Step{tick, static_cast<double>(crew_.phase()), phaseName(crew_.phase())});
  if (!crew_.pressIgnored()) return;
  for (auto mark = marks.rbegin(); mark != marks.rend() && mark->tick == tick; ++mark)
    if (mark->lane == "panel" && mark->label.starts_with("pilot: presses the crew button"))
      mark->label += ", ignored: " + CrewFollower::ignoredWords(*crew_.ignored());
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
      marks.push_back(Mark{record.tick, moment.who, moment.what});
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
      marks.push_back(Mark{record.tick, "IPC", moment.what});
      return;
    case Lane::Panel:
      marks.push_back(Mark{record.tick, "panel", moment.who + ": " + moment.what});
      if (record.kind == "image") {
        const std::size_t space = record.arguments.find(' ');
        const std::int64_t icon = parseInteger(record.arguments.substr(0, space), 1, 0xFFFFFFFF).value_or(0);
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : record.arguments.substr(space + 1);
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
    marks.push_back(Mark{record.tick, moment.who, what});
    return;
  }
  if (!hands.empty() && record.tick - hands.back().last <= handGap_) {
    HandSpan& span = hands.back();
    span.last = record.tick;
    ++span.effects;
    span.lastWhat = what;
    return;
  }
  hands.push_back(HandSpan{record.tick, record.tick, 1, what, what});
}

}  // namespace kavelsim
