// Wave playback and multimedia command strings go to the host; with no hook they are dropped.
#include "platform/platform.h"
#include "platform/portable/os.h"

namespace kavel::platform {

void playWave(const char* path, std::uint32_t flags) {
  const portable::HostHooks& hooks = portable::hostHooks();
  if (hooks.playWave != nullptr) hooks.playWave(hooks.context, path, flags);
}

void sendCommandString(const char* command) {
  const portable::HostHooks& hooks = portable::hostHooks();
  if (hooks.sendCommandString != nullptr) hooks.sendCommandString(hooks.context, command);
}

}  // namespace kavel::platform
