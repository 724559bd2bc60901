// The cockpit systems' recordings: the running sounds of the APU and the air conditioning on the
// module's one wave channel, and the switch clicks and requested sounds as command strings.
#ifndef KAVEL_SYSTEMS_RECORDINGS_H
#define KAVEL_SYSTEMS_RECORDINGS_H

#include "module/recordings.h"

namespace kavel::systems::recording {

// APU.
inline constexpr auto kApuStart = recordingPath(recording_folder::kSound, "ai9_start.wav");
inline constexpr auto kApuLoop = recordingPath(recording_folder::kSound, "ai9_loop.wav");
inline constexpr auto kApuStop = recordingPath(recording_folder::kSound, "ai9_stop.wav");

// Air conditioning.
inline constexpr auto kAircondStart = recordingPath(recording_folder::kSound, "cond_start.wav");
inline constexpr auto kAircondLoop = recordingPath(recording_folder::kSound, "cond_loop.wav");
inline constexpr auto kAircondStop = recordingPath(recording_folder::kSound, "cond_stop.wav");

// Cockpit sounds 1 to 5; the first three are also the three switches' clicks.
inline constexpr auto kSound1 = recordingCommand(recording_folder::kSound, "snd_1.wav");
inline constexpr auto kSound2 = recordingCommand(recording_folder::kSound, "snd_2.wav");
inline constexpr auto kSound3 = recordingCommand(recording_folder::kSound, "snd_3.wav");
inline constexpr auto kSound4 = recordingCommand(recording_folder::kSound, "snd_4.wav");
inline constexpr auto kSound5 = recordingCommand(recording_folder::kSound, "snd_5.wav");

}  // namespace kavel::systems::recording

#endif
