// The module's recordings, one table for every reader: where each lies, who speaks it and when the
// module plays it (the panel interface), the words it says (the timeline, the report, the demo's
// voices) and the crew phase it shows; who speaks a path (the prefix of its file name) and the names
// of the crew's phases.
#ifndef KAVELSIM_RECORDINGS_H
#define KAVELSIM_RECORDINGS_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "module/recordings.h"

namespace kavelsim {

// The folder of every recording, relative to the simulator's main folder.
using kavel::kRecordingRoot;
inline constexpr int kNoPhase = -1;

struct Recording {
  const char* folder;   // under kRecordingRoot: "sound", "crew" or "stewardess"
  const char* file;
  const char* speaker;  // who speaks, or what sounds, in a panel maker's words
  const char* words;    // what it says, in English: the one description, for the voices and every reader
  const char* when;     // when the module plays it
  int phase;            // the crew phase it shows (see phaseShownBy), or kNoPhase
};

// Every recording the module may play, by folder and, within a folder, by speaker.
std::span<const Recording> recordings();

// "gauges\Kavel_cfg\crew\cr_k1.wav": the path the module plays.
std::string recordingPath(const Recording& recording);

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

// "idle", "cockpit preparation", ... (the crew's flow names them); "phase N" for a number the crew never uses.
std::string phaseName(int phase);

// The file of a `play PATH` command string; empty when the command is not a play.
std::string_view playedPath(std::string_view command);

}  // namespace kavelsim

#endif
