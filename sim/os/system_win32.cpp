// kavelsim's own needs of the operating system on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/win32/os.h"
#include "sim/os/system.h"

namespace kavelsim {

std::filesystem::path scratchFolderParent(std::error_code& error) {
  return std::filesystem::temp_directory_path(error);
}

// A page of an image (a program or DLL) that may only be read, or read and run.
bool inReadOnlyImage(const void* address) {
  MEMORY_BASIC_INFORMATION memory{};
  if (VirtualQuery(address, &memory, sizeof memory) != sizeof memory) return false;
  const DWORD protect = memory.Protect & 0xFFu;
  return memory.State == MEM_COMMIT && memory.Type == MEM_IMAGE &&
         (protect == PAGE_READONLY || protect == PAGE_EXECUTE_READ);
}

void useBinaryStandardOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kavelsim
