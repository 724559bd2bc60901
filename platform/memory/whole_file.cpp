// Whole files of the memory platform, for the profile reader and writer: a replacement takes the old
// file's place in one step, and a missing folder is not made.
#include "platform/memory/memory_files.h"
#include "platform/windows_like/whole_file.h"

namespace kavel::portable {

ReadResult readWholeFile(const std::string& path, std::string& content) {
  const memory::Bytes bytes = memory::readFile(path);
  if (bytes == nullptr) return memory::kindOf(path) == memory::Kind::Missing ? ReadResult::Missing : ReadResult::Failed;
  content = *bytes;
  return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& content) { return memory::writeFile(path, content); }

}  // namespace kavel::portable
