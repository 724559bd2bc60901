// The crew's recordings, as the command strings that play them beside the wave channel. Every one
// lives in the crew's folder, so each constant names only its file and the folder is written once.
// The speaker is in the file's prefix: "bi_" flight engineer, "2p_" co-pilot, "cr_" the crew's
// checklist cards, "gnd_" ground mechanic.
#ifndef KAVEL_CREW_RECORDINGS_H
#define KAVEL_CREW_RECORDINGS_H

#include <cstddef>

namespace kavel::crew::recording {

inline constexpr char kCommandPrefix[] = R"(play gauges\Kavel_cfg\crew\)";

// The prefix and the file, joined when the module is compiled.
template <std::size_t FileSize>
struct Command {
  static constexpr std::size_t kPrefixLength = sizeof(kCommandPrefix) - 1;
  char text[kPrefixLength + FileSize];

  consteval explicit Command(const char (&file)[FileSize]) : text{} {
    for (std::size_t i = 0; i < kPrefixLength; ++i) text[i] = kCommandPrefix[i];
    for (std::size_t i = 0; i < FileSize; ++i) text[kPrefixLength + i] = file[i];
  }
  constexpr operator const char*() const { return text; }
};

// Checklist cards and the phase announcements.
inline constexpr Command kReady{"cr_ready.wav"};
inline constexpr Command kCard1{"cr_k1.wav"};
inline constexpr Command kCard2{"cr_k2.wav"};
inline constexpr Command kReadyToTaxi{"cr_readytaxi.wav"};
inline constexpr Command kCard3{"cr_k3.wav"};
inline constexpr Command kCard4{"cr_k4.wav"};
inline constexpr Command kCard5{"cr_k5.wav"};
inline constexpr Command kTakeoffComplete{"cr_ta.wav"};
inline constexpr Command kCard6{"cr_k6.wav"};
inline constexpr Command kCard7{"cr_k7.wav"};
inline constexpr Command kCard8{"cr_k8.wav"};
inline constexpr Command kCard9{"cr_k9.wav"};
inline constexpr Command kApproachingDecision{"cr_decision.wav"};

// The ground mechanic.
inline constexpr Command kMechanicReady{"gnd_ready.wav"};
inline constexpr Command kMechanicAllClear{"gnd_allok.wav"};
inline constexpr Command kMechanicEngine1{"gnd_eng1.wav"};
inline constexpr Command kMechanicEngine2{"gnd_eng2.wav"};
inline constexpr Command kMechanicEngine3{"gnd_eng3.wav"};

// The flight engineer: APU, engine start, brakes, gear and flaps.
inline constexpr Command kApuStarted{"bi_ai9zap.wav"};
inline constexpr Command kApuNormal{"bi_ai9norm.wav"};
inline constexpr Command kEngineStarting{"bi_engstart.wav"};
inline constexpr Command kEngine1Started{"bi_eng1.wav"};
inline constexpr Command kEngine2Started{"bi_eng2.wav"};
inline constexpr Command kEngine3Started{"bi_eng3.wav"};
inline constexpr Command kBrakes{"bi_brakes.wav"};
inline constexpr Command kGearUp{"bi_gearup.wav"};
inline constexpr Command kGearDown{"bi_geardn.wav"};
inline constexpr Command kFlaps0{"bi_flaps0.wav"};
inline constexpr Command kFlaps20{"bi_flaps20.wav"};
inline constexpr Command kFlaps35{"bi_flaps35.wav"};

// The take-off roll: the engineer's power and stabiliser, the co-pilot's speeds, the engineer's V2.
inline constexpr Command kTakeoffPower{"bi_tonorm.wav"};
inline constexpr Command kSpeed120{"2p_120.wav"};
inline constexpr Command kSpeed150{"2p_150.wav"};
inline constexpr Command kStabiliser{"bi_stabnorm.wav"};
inline constexpr Command kV1{"2p_V1.wav"};
inline constexpr Command kVR{"2p_VR.wav"};
inline constexpr Command kV2{"bi_V2.wav"};

// The final approach: decision height, take-off power as the pilot applies it, the heights.
inline constexpr Command kDecision{"bi_vpr.wav"};
inline constexpr Command kTakeoffPowerApplied{"bi_engto.wav"};
inline constexpr Command kHeight70{"bi_70.wav"};
inline constexpr Command kHeight60{"bi_60.wav"};
inline constexpr Command kHeight50{"bi_50.wav"};
inline constexpr Command kHeight40{"bi_40.wav"};
inline constexpr Command kHeight30{"bi_30.wav"};
inline constexpr Command kHeight20{"bi_20.wav"};
inline constexpr Command kHeight15{"bi_15.wav"};
inline constexpr Command kHeight10{"bi_10.wav"};
inline constexpr Command kHeight5{"bi_5.wav"};

// Engine failures and fires.
inline constexpr Command kEngine1Failure{"bi_fail1.wav"};
inline constexpr Command kEngine2Failure{"bi_fail2.wav"};
inline constexpr Command kEngine3Failure{"bi_fail3.wav"};
inline constexpr Command kEngine1Fire{"bi_fire1.wav"};
inline constexpr Command kEngine2Fire{"bi_fire2.wav"};
inline constexpr Command kEngine3Fire{"bi_fire3.wav"};

}  // namespace kavel::crew::recording

#endif
