// The ground mechanic's pushback recordings, as the command strings that play them.
#ifndef KAVEL_TUG_RECORDINGS_H
#define KAVEL_TUG_RECORDINGS_H

#include "module/recordings.h"

namespace kavel::tug::recording {

// In the crew's recording folder, beside the mechanic's other calls.
inline constexpr auto kPushbackOff = recordingCommand(recording_folder::kCrew, "gnd_pboff.wav");  // brake off, tug free
inline constexpr auto kPushbackOn = recordingCommand(recording_folder::kCrew, "gnd_pbon.wav");    // ready to push

}  // namespace kavel::tug::recording

#endif
