/*
 * Forwards both sound channels to the platform layer, adding no checks or state.
 */
#include "module/sound.h"

#include "platform/platform.h"

namespace kavel {

void playWave(const char* path, std::uint32_t flags) { platform::playWave(path, flags); }

void playCommand(const char* command) { platform::sendCommandString(command); }

}  // namespace kavel
