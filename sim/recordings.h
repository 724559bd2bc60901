// The module's recordings as people hear them: who speaks each one (the prefix of its file name),
// what it says, the crew phase that an announcement names, and the names of the crew's phases.
#ifndef KAVELSIM_RECORDINGS_H
#define KAVELSIM_RECORDINGS_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavelsim {

struct Recording {
  const char* path;   // relative to the simulator folder, as the module plays it
  const char* words;  // what it says, in English
};

// Every recording the module may play, in folder order.
std::span<const Recording> recordings();

// The file name of a path with either kind of separator: "gauges\a\cr_k1.wav" -> "cr_k1.wav".
std::string_view fileNameOf(std::string_view path);

// "flight engineer", "co-pilot", "crew", "mechanic", "stewardess" from the recording's prefix,
// "sounds" for the cockpit's running sounds and clicks, else "recordings".
std::string_view speakerOf(std::string_view path);

// What the recording says; its file name without ".wav" when it is not one of the module's.
std::string wordsOf(std::string_view path);

// The crew phase a recording shows: the phase an announcement leaves the crew in, or the phase whose
// block alone makes that callout (engine start, take-off, approach); none for every other recording.
std::optional<int> phaseShownBy(std::string_view path);

// "idle", "cockpit preparation", ... ; "phase N" for a number the crew never uses.
std::string phaseName(int phase);

// The file of a `play PATH` command string; empty when the command is not a play.
std::string_view playedPath(std::string_view command);

}  // namespace kavelsim

#endif
