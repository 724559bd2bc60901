// What the run's readers for people (the timeline, the report page, the audio mix, the gauge
// pictures) see of each effect: its tick, source, kind and arguments exactly as the text trace gives
// them. They depend on nothing else of the trace.
#ifndef KAVELSIM_RUN_RECORD_H
#define KAVELSIM_RUN_RECORD_H

#include <cstdint>
#include <string_view>

namespace kavelsim {

struct EffectRecord {
  std::int64_t tick = 0;
  std::string_view source;     // the placed gauge, or "start" / "end"
  std::string_view kind;       // "set", "key", "wave", "command", ...
  std::string_view arguments;  // the trace line's last column
};

class EffectConsumer {
 public:
  virtual ~EffectConsumer() = default;
  // Called in trace order; the views live only for the call.
  virtual void consume(const EffectRecord& record) = 0;
};

}  // namespace kavelsim

#endif
