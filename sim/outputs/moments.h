// Effects in words: who did what, for the timeline and the report page. The crew phase is not an
// effect; it is followed from what the crew says: the phase it stands in once an announcement has
// played, or the phase whose own callouts it makes.
#ifndef KAVELSIM_MOMENTS_H
#define KAVELSIM_MOMENTS_H

#include <cstdint>
#include <optional>
#include <string>

#include "sim/trace/run_record.h"

namespace kavelsim {

enum class Lane : std::uint8_t { Speech, Hands, Mechanic, TugState, Wave, Ipc, Panel };

struct Moment {
  Lane lane = Lane::Hands;
  std::string who;   // "co-pilot", "crew hands", "mechanic", "tug", "sounds", "IPC peer", "pilot", ...
  std::string what;  // "\"V one\"", "key 66379", "SP50 = 1", ...
  std::string subject;          // what stays the same when the effect repeats with other values
  std::optional<double> value;  // the figure of the mechanic, "Tug State", a set's value
  bool key = false;             // a key event, joined with "then" within a tick
};

Moment describe(const EffectRecord& record);

// The crew phase as the announcements show it.
class PhaseFollower {
 public:
  // True when the record moved the phase.
  bool see(const EffectRecord& record);
  int phase() const { return phase_; }

 private:
  int phase_ = 0;
};

// "mm:ss" of the scenario clock at a tick (minutes grow past 59).
std::string clockText(std::int64_t tick, double rate);

}  // namespace kavelsim

#endif
