// The IPC data module's window: a registry of the windows a host registered, class name to procedure.
// With none registered no window is found.
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/host.h"

namespace kavel::portable {
namespace {

struct RegisteredWindow {
  platform::WindowHandle handle;
  const char* className;  // owned by the host for as long as the window is registered
  WindowProcedure procedure;
  void* context;
};

std::vector<RegisteredWindow>& windows() {
  static std::vector<RegisteredWindow> registry;
  return registry;
}
platform::WindowHandle lastHandle = 0;

}  // namespace

platform::WindowHandle registerWindow(const char* className, WindowProcedure procedure, void* context) {
  const platform::WindowHandle handle = ++lastHandle;
  windows().push_back(RegisteredWindow{handle, className, procedure, context});
  return handle;
}

void unregisterWindow(platform::WindowHandle window) {
  auto& registry = windows();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->handle == window) {
      registry.erase(it);
      return;
    }
  }
}

}  // namespace kavel::portable

namespace kavel::platform {

using portable::RegisteredWindow;
using portable::windows;

// Class names match exactly, as Windows compares them without case only for ASCII letters;
// the peer's class is all capitals anyway.
WindowHandle findWindowByClass(const char* className) {
  for (const RegisteredWindow& window : windows()) {
    if (std::strcmp(window.className, className) == 0) return window.handle;
  }
  return 0;
}

std::intptr_t sendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  for (const RegisteredWindow& window_ : windows()) {
    if (window_.handle == window) return window_.procedure(window_.context, message, wParam, lParam);
  }
  return 0;
}

}  // namespace kavel::platform
