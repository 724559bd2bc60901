// kavelsim's folders and files in the panel page: the memory platform's files, where the module's own
// file calls find them.
#include "platform/memory/memory_files.h"
#include "sim/os/folders.h"

namespace kavelsim {
namespace {

namespace memory = kavel::memory;

std::error_code noSuchFolder() { return std::make_error_code(std::errc::no_such_file_or_directory); }

}  // namespace

PathKind pathKind(const std::string& path) {
  switch (memory::kindOf(path)) {
    case memory::Kind::Missing: return PathKind::Missing;
    case memory::Kind::File: return PathKind::File;
    case memory::Kind::Folder: return PathKind::Folder;
  }
  // Memory files are only missing, files or folders, so Other is the answer just for a value
  // outside the three cases above.
  return PathKind::Other;
}

bool makeFolders(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (memory::makeFolders(path.string())) return true;
  // The platform answers only true or false, so every failure gets this one code, whatever its
  // cause.
  error = std::make_error_code(std::errc::not_a_directory);
  return false;
}

bool makeNewFolder(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (memory::makeFolder(path.string())) return true;
  // A path still missing after the failed call sets an error. Where something already has the
  // name, the result is false and error stays clear, so callers must test the result too.
  if (memory::kindOf(path.string()) == memory::Kind::Missing) error = noSuchFolder();
  return false;
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  return memory::writeFile(path.string(), std::string(bytes));
}

void removeFolder(const std::filesystem::path& path) { memory::remove(path.string()); }

std::vector<FolderEntry> folderEntries(const std::filesystem::path& path) {
  std::vector<FolderEntry> entries;
  memory::listFolder(path.string(), [&](const std::string& name, bool folder) {
    entries.push_back(FolderEntry{name, folder});
    return true;
  });
  return entries;
}

// The page's folders keep no times; none of its runs leaves a folder for another.
std::optional<std::filesystem::file_time_type> plainFolderWritten(const std::filesystem::path& path) {
  if (memory::kindOf(path.string()) != memory::Kind::Folder) return std::nullopt;
  // Every folder gets the same time, the clock's epoch: a caller can tell a folder from no folder,
  // but not which of two changed later.
  return std::filesystem::file_time_type{};
}

// No handle to close: the methods here leave held_ and at_ as constructed and walk each path from
// the current folder.
FolderMaker::~FolderMaker() = default;

// The page's files are in memory: no path costs more than its levels.
bool FolderMaker::makeFolders(const std::filesystem::path& relative, const Made& made, std::error_code& error) {
  error.clear();
  std::filesystem::path walked;
  // With "a" already there, "a/./b/c" calls made with "a/b", then "a/b/c". An empty path succeeds
  // without a step. Folders made before a failure stay, and made has heard of them.
  for (const std::filesystem::path& level : relative) {
    if (level.empty() || level == ".") continue;
    walked /= level;
    const memory::Kind kind = memory::kindOf(walked.string());
    if (kind == memory::Kind::Folder) continue;
    if (kind != memory::Kind::Missing || !memory::makeFolder(walked.string())) {
      error = std::make_error_code(std::errc::not_a_directory);
      return false;
    }
    if (made) made(walked);
  }
  return true;
}

bool FolderMaker::writeFile(const std::filesystem::path& relative, std::string_view bytes, const Made& made,
                            std::error_code& error) {
  // A bare file name has an empty parent path, so no folder is made and the file goes into the
  // current folder.
  if (!makeFolders(relative.parent_path(), made, error)) return false;
  if (memory::writeFile(relative.string(), std::string(bytes))) return true;
  // The kind is looked up only after the failed write, to pick the reason.
  error = std::make_error_code(memory::kindOf(relative.string()) == memory::Kind::Folder ? std::errc::is_a_directory
                                                                                         : std::errc::not_a_directory);
  return false;
}

std::filesystem::path currentFolder(std::error_code& error) {
  error.clear();
  return memory::currentFolder();
}

void enterFolder(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (!memory::enterFolder(path.string())) error = noSuchFolder();
}

std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  return memory::absolute(path.string());
}

}  // namespace kavelsim
