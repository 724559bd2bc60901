// Whole files of the panel page: from the memory platform's files (platform/memory/).
#include "platform/memory/memory_files.h"
#include "sim/os/file_io.h"

namespace kavelsim {

std::optional<std::string> readWholeFile(const std::string& path) {
  const kavel::memory::Bytes bytes = kavel::memory::readFile(path);
  if (bytes == nullptr) return std::nullopt;
  return *bytes;
}

}  // namespace kavelsim
