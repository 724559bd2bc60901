// What blocks the panel thread: the pause and the modal message box. With no host hook the pause
// really sleeps and the box is answered OK at once.
#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/portable/os.h"

namespace kavel::platform {

void pause(std::uint32_t milliseconds) {
  const portable::HostHooks& hooks = portable::hostHooks();
  if (hooks.pause != nullptr) {
    hooks.pause(hooks.context, milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void messageBox(const char* text) {
  const portable::HostHooks& hooks = portable::hostHooks();
  if (hooks.messageBox != nullptr) hooks.messageBox(hooks.context, text);
}

}  // namespace kavel::platform
