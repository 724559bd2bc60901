// The running sound of a cockpit system in three stages (start wave, looping wave, stop wave), and the
// system's on and off codes passed on to the simulator as key events. The APU ("AI9") and the air
// conditioning ("Aircond") run this one procedure, each with its own constants and record.
#ifndef KAVEL_SYSTEMS_SOUND_LOOP_H
#define KAVEL_SYSTEMS_SOUND_LOOP_H

#include <cstdint>

#include "module/gauge_abi.h"
#include "systems/sound_loop_state.h"

namespace kavel::systems {

// What the state token reports; any other value leaves the system as it was and sends nothing.
inline constexpr double kCodeOffA = 8.0;
inline constexpr double kCodeOnA = 9.0;
inline constexpr double kCodeOffB = 16308.0;
inline constexpr double kCodeOnB = 16309.0;

struct Wave {
  const char* path;
  std::uint32_t flags;
};

struct SoundLoopConstants {
  std::uint32_t keyEventA;   // sent on codes 8 and 9
  std::uint32_t keyEventB;   // sent on codes 16308 and 16309
  std::int32_t steadyCount;  // N: the loop plays; the loop wave starts at N - 1
  Wave start;
  Wave loop;
  Wave stop;
  bool startNeedsArmed;  // the APU starts only after an update has found it off
};

// One update of the gauge's icon; `stateToken` is the gauge's record of its state token.
void updateSoundLoop(SoundLoop& loop, const SoundLoopConstants& constants, TokenVariable& stateToken);

}  // namespace kavel::systems

#endif
