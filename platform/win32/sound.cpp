// Wave playback and multimedia command strings. The module's wave flags (1, 8, 16) are the API's
// SND_ASYNC, SND_LOOP and SND_NOSTOP and pass through unchanged.
#include "platform/platform.h"
#include "platform/win32/os.h"

#include <mmsystem.h>

namespace kavel::platform {

static_assert(SND_ASYNC == 1 && SND_LOOP == 8 && SND_NOSTOP == 16);

void playWave(const char* path, std::uint32_t flags) { sndPlaySoundA(path, flags); }

// No reply buffer (none, length 0) and no notification window.
void sendCommandString(const char* command) { mciSendStringA(command, nullptr, 0, nullptr); }

}  // namespace kavel::platform
