// The stewardess's recordings, as the command strings that play them beside the wave channel.
#ifndef KAVEL_CABIN_RECORDINGS_H
#define KAVEL_CABIN_RECORDINGS_H

#include "module/recordings.h"

namespace kavel::cabin::recording {

// Cabin announcements, one per stage of the flight.
inline constexpr auto kBoarding = recordingCommand(recording_folder::kStewardess, "st_boarding.wav");
inline constexpr auto kHello = recordingCommand(recording_folder::kStewardess, "st_hello.wav");
inline constexpr auto kTakeoff = recordingCommand(recording_folder::kStewardess, "st_takeoff.wav");
inline constexpr auto kInfo = recordingCommand(recording_folder::kStewardess, "st_info.wav");
inline constexpr auto kFlightLevel = recordingCommand(recording_folder::kStewardess, "st_fl.wav");
inline constexpr auto kTurbulence = recordingCommand(recording_folder::kStewardess, "st_turb.wav");
inline constexpr auto kDescent = recordingCommand(recording_folder::kStewardess, "st_descend.wav");
inline constexpr auto kLanding = recordingCommand(recording_folder::kStewardess, "st_land.wav");

// Replies to the cockpit's calls 1 to 4.
inline constexpr auto kReplyReady = recordingCommand(recording_folder::kStewardess, "st_ready.wav");
inline constexpr auto kReplyHot = recordingCommand(recording_folder::kStewardess, "st_hot.wav");
inline constexpr auto kReplyCold = recordingCommand(recording_folder::kStewardess, "st_cold.wav");
inline constexpr auto kReplyWarn = recordingCommand(recording_folder::kStewardess, "st_warn.wav");

}  // namespace kavel::cabin::recording

#endif
