// The run as the report page and the audio mix need it, gathered from the effect records: what was
// said and by whom, the sound requests of both channels, the steps of the mechanic's figure, "Tug
// State" and the crew phase, IPC exchanges, clicks and icon images, and what everyone's hands did.
// It holds one entry per moment, not per effect: in every lane, effects that follow each other within
// a second fold into one span, as the crew's hands do (a speaker's only where it says the same words
// again); so it grows with what happens, not with ticks.
#ifndef KAVELSIM_RUN_HISTORY_H
#define KAVELSIM_RUN_HISTORY_H

#include <cstdint>
#include <string>
#include <vector>

#include "sim/expect/crew_follower.h"
#include "sim/outputs/moments.h"
#include "sim/trace/run_record.h"

namespace kavelsim {

// A lane busy on every tick (or every few) of a span: its first and last effect and how many.
struct Span {
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t effects = 0;
  std::string firstWhat;  // what is shown beside it
  std::string lastWhat;
};

// The spans of one speaker, "IPC", "panel" or other actor, in tick order.
struct MarkLane {
  std::string name;
  std::vector<Span> spans;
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
  // `handGap`: the most ticks between two effects of one span.
  explicit RunHistory(std::int64_t handGap) : handGap_(handGap) {}
  void consume(const EffectRecord& record) override;
  // After the effects of each tick: where the crew stands by the host's values.
  void endOfTick(std::int64_t tick, const PanelHost& host);

  // A moment of an actor, in its lane (the ground model tells its own this way).
  void mark(const std::string& lane, std::int64_t tick, const std::string& what, bool repeatsOnly);

  std::vector<MarkLane> lanes;  // in the order they first act
  std::vector<Span> hands;      // the crew's hands
  std::vector<Step> mechanic;
  std::vector<Step> tugState;
  std::vector<Step> phases;
  std::vector<SoundRequest> sounds;
  std::vector<ImageChange> images;

 private:
  // Into the lane's last span when it lies within the gap (and, `repeatsOnly`, is of the same words),
  // else as a span of its own.
  void fold(std::vector<Span>& spans, std::int64_t tick, const std::string& what, bool repeatsOnly) const;

  std::int64_t handGap_;
  CrewFollower crew_;
};

}  // namespace kavelsim

#endif
