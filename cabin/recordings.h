// The stewardess's recordings, as the command strings that play them beside the wave channel.
#ifndef KAVEL_CABIN_RECORDINGS_H
#define KAVEL_CABIN_RECORDINGS_H

namespace kavel::cabin::recording {

// Cabin announcements, one per stage of the flight.
inline constexpr char kBoarding[] = R"(play gauges\Kavel_cfg\stewardess\st_boarding.wav)";
inline constexpr char kHello[] = R"(play gauges\Kavel_cfg\stewardess\st_hello.wav)";
inline constexpr char kTakeoff[] = R"(play gauges\Kavel_cfg\stewardess\st_takeoff.wav)";
inline constexpr char kInfo[] = R"(play gauges\Kavel_cfg\stewardess\st_info.wav)";
inline constexpr char kFlightLevel[] = R"(play gauges\Kavel_cfg\stewardess\st_fl.wav)";
inline constexpr char kTurbulence[] = R"(play gauges\Kavel_cfg\stewardess\st_turb.wav)";
inline constexpr char kDescent[] = R"(play gauges\Kavel_cfg\stewardess\st_descend.wav)";
inline constexpr char kLanding[] = R"(play gauges\Kavel_cfg\stewardess\st_land.wav)";

// Replies to the cockpit's calls 1 to 4.
inline constexpr char kReplyReady[] = R"(play gauges\Kavel_cfg\stewardess\st_ready.wav)";
inline constexpr char kReplyHot[] = R"(play gauges\Kavel_cfg\stewardess\st_hot.wav)";
inline constexpr char kReplyCold[] = R"(play gauges\Kavel_cfg\stewardess\st_cold.wav)";
inline constexpr char kReplyWarn[] = R"(play gauges\Kavel_cfg\stewardess\st_warn.wav)";

}  // namespace kavel::cabin::recording

#endif
