// Effects in words: who did what, for the timeline and the report page; key events by their names
// (sim/interface/key_events.h). The crew phase is not an effect: sim/expect/crew_follower.h follows it.
#ifndef KAVELSIM_MOMENTS_H
#define KAVELSIM_MOMENTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/trace/run_record.h"

namespace kavelsim {

enum class Lane : std::uint8_t { Speech, Hands, Mechanic, TugState, Wave, Ipc, Panel };

struct Moment {
  Lane lane = Lane::Hands;
  std::string who;   // "co-pilot", "crew hands", "mechanic", "tug", "sounds", "IPC peer", "pilot", ...
  std::string what;  // "\"V one\"", "autopilot master (66379)", "SP50 = 1", ...
  std::string subject;          // what stays the same when the effect repeats with other values
  std::optional<double> value;  // the figure of the mechanic, "Tug State", a set's value
  bool key = false;             // a key event, joined with "then" within a tick
};

Moment describe(const EffectRecord& record);

// Two poses of the mechanic's figure in words, which go with his words as he speaks.
inline constexpr std::string_view kStandingBy = "standing by";
inline constexpr std::string_view kSignalling = "signalling";

// "mm:ss" of the scenario clock at a tick (minutes grow past 59).
std::string clockText(std::int64_t tick, double rate);

}  // namespace kavelsim

#endif
