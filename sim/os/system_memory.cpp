// kavelsim's own needs of the operating system in the panel page, where the memory platform's files
// are the only files and everything runs in one WebAssembly instance.
#include "platform/memory/memory_files.h"
#include "sim/os/system.h"

namespace kavelsim {

namespace {
constexpr char kScratchFolder[] = "/tmp";
}  // namespace

std::filesystem::path scratchFolderParent(std::error_code& error) {
  error.clear();
  if (!kavel::memory::makeFolders(kScratchFolder)) error = std::make_error_code(std::errc::not_a_directory);
  return kScratchFolder;
}

// Linear memory has no read-only part: every name is checked again.
bool inReadOnlyImage(const void*) { return false; }

void useBinaryStandardOutput() {}

void failWritesPastTheSizeLimit() {}

namespace os {

// One page, one program: no other run's files share its memory.
const std::string& temporaryOwner() {
  static const std::string owner = "page";
  return owner;
}

bool ownerGone(std::string_view) { return false; }

}  // namespace os

}  // namespace kavelsim
