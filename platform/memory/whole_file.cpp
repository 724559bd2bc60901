// Whole files of the memory platform, for the profile reader and writer: a replacement takes the old
// file's place in one step, and a missing folder is not made.
#include <sys/stat.h>

#include "platform/memory/memory_files.h"
#include "platform/windows_like/whole_file.h"

namespace kavel::portable {

std::string currentFolder() { return memory::currentFolder(); }

ReadResult readWholeFile(const std::string& path, std::string& content, struct stat* info, bool* link) {
  if (link != nullptr) *link = false;  // the memory files have no links
  const memory::Bytes bytes = memory::readFile(path);
  if (bytes == nullptr) return memory::kindOf(path) == memory::Kind::Missing ? ReadResult::Missing : ReadResult::Failed;
  content = *bytes;
  if (info != nullptr) {
    *info = {};
    info->st_mode = S_IFREG | 0644;  // memory files have no rights of their own
    info->st_size = static_cast<off_t>(content.size());
  }
  return ReadResult::Read;
}

// Replaced whole in one step, as the memory files replace every file.
bool replaceFile(const std::string& path, const std::string& content, const struct stat*, std::string_view, bool) {
  return memory::writeFile(path, content);
}

}  // namespace kavel::portable
