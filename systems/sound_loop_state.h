// The records of the two running sounds, one per gauge ("AI9" the APU, "Aircond" the air
// conditioning), module-wide and never reset while the module is loaded.
#ifndef KAVEL_SYSTEMS_SOUND_LOOP_STATE_H
#define KAVEL_SYSTEMS_SOUND_LOOP_STATE_H

#include <cstdint>

namespace kavel::systems {

inline constexpr std::int32_t kSilent = 0;
inline constexpr std::int32_t kStartPlayed = 2;  // the count starts here on the start wave

// All 0 at load. `tick` is 0 when silent and counts from 2 up to the steady count once the start
// wave has played; `armed` is the APU's alone.
struct SoundLoop {
  std::int32_t running = 0;
  std::int32_t tick = kSilent;
  std::int32_t armed = 0;
};

// The records themselves; tests set them to reach a stage directly.
SoundLoop& apuSoundLoop();
SoundLoop& aircondSoundLoop();

}  // namespace kavel::systems

#endif
