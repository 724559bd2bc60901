// kavelsim's own needs of the operating system on POSIX systems.
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "sim/os/system.h"

namespace kavelsim {

std::filesystem::path scratchFolderParent(std::error_code& error) {
  constexpr const char* kTemporaryFolderVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  const std::filesystem::path memory("/dev/shm");
  bool named = false;
  for (const char* variable : kTemporaryFolderVariables) named = named || std::getenv(variable) != nullptr;
  if (!named && std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  error.clear();
  return std::filesystem::temp_directory_path(error);
}

bool inReadOnlyImage(const void* address) {
  struct Search {
    std::uintptr_t address;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (wanted->address >= start && wanted->address - start < segment.p_memsz) wanted->found = true;
        }
        return wanted->found ? 1 : 0;
      },
      &search);
  return search.found;
}

void useBinaryStandardOutput() {}  // POSIX writes no carriage returns

}  // namespace kavelsim
