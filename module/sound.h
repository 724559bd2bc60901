// The module's two sound channels: one wave for the whole module, and command strings that play
// beside it to their end. The wave flags are defined here alone; the header stays free of platform
// includes so that kavelsim can take the flags from it without linking the logic.
#ifndef KAVEL_MODULE_SOUND_H
#define KAVEL_MODULE_SOUND_H

#include <cstdint>

namespace kavel {

enum WaveFlags : std::uint32_t {
  kWaveAsync = 1,         // return at once while the sound plays
  kWaveLoop = 8,          // repeat until the next wave request replaces it
  kWaveNoStop = 16,       // drop this request while a wave plays
  kWaveOnce = kWaveAsync,
  kWaveRepeat = kWaveAsync | kWaveLoop,
  kWaveOnceUnlessPlaying = kWaveAsync | kWaveNoStop,
};

void playWave(const char* path, std::uint32_t flags);

// A complete multimedia command string, "play " and the file's path.
void playCommand(const char* command);

}  // namespace kavel

#endif
