// The run as the report page and the audio mix need it, gathered from the effect records: what was
// said and by whom, the sound requests of both channels, the crew's hands folded into spans, the
// steps of the mechanic's figure, "Tug State" and the crew phase, IPC exchanges, clicks and icon
// images. It holds one entry per moment, not per effect.
#ifndef KAVELSIM_RUN_HISTORY_H
#define KAVELSIM_RUN_HISTORY_H

#include <cstdint>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/outputs/moments.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

struct Mark {
  std::int64_t tick = 0;
  std::string lane;   // the speaker, "IPC", "panel"
  std::string label;  // what is shown beside the mark
};

struct HandSpan {  // the crew's hands, busy on every tick (or every few) of a span
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t effects = 0;
  std::string firstWhat;
  std::string lastWhat;
};

struct Step {
  std::int64_t tick = 0;
  double value = 0.0;
  std::string label;
};

enum class Channel : std::uint8_t { Wave, Command };

struct SoundRequest {
  std::int64_t tick = 0;
  Channel channel = Channel::Command;
  std::string path;  // as the module gave it
  std::uint32_t flags = 0;
};

struct ImageChange {
  std::int64_t tick = 0;
  std::string gauge;
  std::uint32_t icon = 0;  // 1-based, in element order
  std::uint32_t image = 0;
};

class RunHistory final : public EffectConsumer {
 public:
  explicit RunHistory(std::int64_t handGap) : handGap_(handGap) {}
  void consume(const EffectRecord& record) override;
  // After the effects of each tick: where the crew stands by the host's values.
  void endOfTick(std::int64_t tick, const PanelHost& host);

  std::vector<Mark> marks;
  std::vector<HandSpan> hands;
  std::vector<Step> mechanic;
  std::vector<Step> tugState;
  std::vector<Step> phases;
  std::vector<SoundRequest> sounds;
  std::vector<ImageChange> images;

 private:
  std::int64_t handGap_;
  CrewFollower crew_;
};

}  // namespace kavelsim

#endif
