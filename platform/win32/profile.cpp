// The cockpit state file through the Windows profile functions themselves.
#include "platform/platform.h"
#include "platform/win32/os.h"

namespace kavel::platform {

void profileRead(const char* section, const char* key, const char* defaultText, char* buffer,
                 std::uint32_t bufferSize, const char* path) {
  if (buffer == nullptr || bufferSize == 0) return;
  // Copies at most bufferSize - 1 characters and always terminates.
  GetPrivateProfileStringA(section, key, defaultText, buffer, bufferSize, path);
}

// A null key or text would delete the section or the key; the seam only ever sets a value.
void profileWrite(const char* section, const char* key, const char* text, const char* path) {
  if (section == nullptr || key == nullptr || text == nullptr || path == nullptr) return;
  WritePrivateProfileStringA(section, key, text, path);
}

}  // namespace kavel::platform
