// The cockpit systems' recordings: the running sounds of the APU and the air conditioning on the
// module's one wave channel, and the switch clicks and requested sounds as command strings.
#ifndef KAVEL_SYSTEMS_RECORDINGS_H
#define KAVEL_SYSTEMS_RECORDINGS_H

namespace kavel::systems::recording {

// APU.
inline constexpr char kApuStart[] = R"(gauges\Kavel_cfg\sound\ai9_start.wav)";
inline constexpr char kApuLoop[] = R"(gauges\Kavel_cfg\sound\ai9_loop.wav)";
inline constexpr char kApuStop[] = R"(gauges\Kavel_cfg\sound\ai9_stop.wav)";

// Air conditioning.
inline constexpr char kAircondStart[] = R"(gauges\Kavel_cfg\sound\cond_start.wav)";
inline constexpr char kAircondLoop[] = R"(gauges\Kavel_cfg\sound\cond_loop.wav)";
inline constexpr char kAircondStop[] = R"(gauges\Kavel_cfg\sound\cond_stop.wav)";

// Cockpit sounds 1 to 5; the first three are also the three switches' clicks.
inline constexpr char kSound1[] = R"(play gauges\Kavel_cfg\sound\snd_1.wav)";
inline constexpr char kSound2[] = R"(play gauges\Kavel_cfg\sound\snd_2.wav)";
inline constexpr char kSound3[] = R"(play gauges\Kavel_cfg\sound\snd_3.wav)";
inline constexpr char kSound4[] = R"(play gauges\Kavel_cfg\sound\snd_4.wav)";
inline constexpr char kSound5[] = R"(play gauges\Kavel_cfg\sound\snd_5.wav)";

}  // namespace kavel::systems::recording

#endif
