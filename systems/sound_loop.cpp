#include "systems/sound_loop.h"

#include "module/panel.h"
#include "module/sound.h"

namespace kavel::systems {
namespace {

void play(const Wave& wave) { playWave(wave.path, wave.flags); }

// Each code is tested on its own, so a token that keeps a code sends its key event on every update.
void followStateCode(SoundLoop& loop, const SoundLoopConstants& constants, double code) {
  if (code == kCodeOffA) {
    loop.running = 0;
    sendKeyEvent(constants.keyEventA);
  }
  if (code == kCodeOnA) {
    loop.running = 1;
    sendKeyEvent(constants.keyEventA);
  }
  if (code == kCodeOffB) {
    loop.running = 0;
    sendKeyEvent(constants.keyEventB);
  }
  if (code == kCodeOnB) {
    loop.running = 1;
    sendKeyEvent(constants.keyEventB);
  }
}

}  // namespace

void updateSoundLoop(SoundLoop& loop, const SoundLoopConstants& constants, TokenVariable& stateToken) {
  followStateCode(loop, constants, refreshToken(stateToken));

  const std::int32_t steady = constants.steadyCount;
  if (loop.running == 0 && loop.tick == steady) {
    play(constants.stop);
    loop.tick = kSilent;
    if (!constants.startNeedsArmed) return;
  }
  if (constants.startNeedsArmed && loop.running == 0) loop.armed = 1;
  if (loop.running == 1 && loop.tick == kSilent) {
    // A start wave the channel refuses still starts the count.
    if (!constants.startNeedsArmed || loop.armed == 1) {
      play(constants.start);
      loop.tick = kStartPlayed;
    }
    return;
  }
  // A change of state in the middle of the count does not interrupt it.
  if (loop.tick > kSilent && loop.tick < steady) ++loop.tick;
  if (loop.tick == steady - 1) play(constants.loop);
}

}  // namespace kavel::systems
