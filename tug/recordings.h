// The ground mechanic's pushback recordings, as the command strings that play them.
#ifndef KAVEL_TUG_RECORDINGS_H
#define KAVEL_TUG_RECORDINGS_H

namespace kavel::tug::recording {

inline constexpr char kPushbackOff[] = R"(play gauges\Kavel_cfg\crew\gnd_pboff.wav)";  // brake off, tug free
inline constexpr char kPushbackOn[] = R"(play gauges\Kavel_cfg\crew\gnd_pbon.wav)";    // ready to push

}  // namespace kavel::tug::recording

#endif
