// The IPC data module's window: found by class alone, spoken to with a synchronous message.
#include "platform/platform.h"
#include "platform/win32/os.h"

namespace kavel::platform {

// No parent (top-level windows), no child to start after, any title.
WindowHandle findWindowByClass(const char* className) {
  return reinterpret_cast<WindowHandle>(FindWindowExA(nullptr, nullptr, className, nullptr));
}

std::intptr_t sendWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  return SendMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam);
}

}  // namespace kavel::platform
