// Folder listing with a pattern: FindFirstFileA / FindNextFileA / FindClose. The listing handle is the
// find handle itself.
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/os.h"

namespace kavel::platform {
namespace {

// A name longer than the caller's buffer is cut and terminated.
void copyName(const WIN32_FIND_DATAA& found, char (&name)[kListingNameSize]) {
  std::size_t length = 0;
  while (length + 1 < kListingNameSize && length < sizeof found.cFileName && found.cFileName[length] != '\0') {
    ++length;
  }
  std::memcpy(name, found.cFileName, length);
  name[length] = '\0';
}

HANDLE findHandle(Listing* listing) { return static_cast<HANDLE>(listing); }

}  // namespace

Listing* listFirst(const char* pattern, char (&name)[kListingNameSize]) {
  if (pattern == nullptr) return nullptr;
  WIN32_FIND_DATAA found{};
  const HANDLE handle = FindFirstFileA(pattern, &found);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  copyName(found, name);
  return static_cast<Listing*>(handle);
}

bool listNext(Listing* listing, char (&name)[kListingNameSize]) {
  if (listing == nullptr) return false;
  WIN32_FIND_DATAA found{};
  if (FindNextFileA(findHandle(listing), &found) == FALSE) return false;
  copyName(found, name);
  return true;
}

void listClose(Listing* listing) {
  if (listing != nullptr) FindClose(findHandle(listing));
}

}  // namespace kavel::platform
