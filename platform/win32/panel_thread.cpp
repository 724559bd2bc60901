// What blocks the panel thread: the pause and the modal message box.
#include "platform/platform.h"
#include "platform/win32/os.h"

namespace kavel::platform {

void pause(std::uint32_t milliseconds) { Sleep(milliseconds); }

// No owner window, the default caption, one OK button.
void messageBox(const char* text) { MessageBoxA(nullptr, text, nullptr, MB_OK); }

}  // namespace kavel::platform
