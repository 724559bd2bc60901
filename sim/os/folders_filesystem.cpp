// kavelsim's folders and files on a system with a file system: std::filesystem and binary streams.
#include <algorithm>
#include <fstream>

#include "sim/os/folders.h"
#include "sim/os/system.h"

namespace kavelsim {

PathKind pathKind(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return PathKind::Missing;
  if (std::filesystem::is_regular_file(status)) return PathKind::File;
  return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::Other;
}

bool makeFolders(const std::filesystem::path& path, std::error_code& error) {
  std::filesystem::create_directories(path, error);
  return !error && std::filesystem::is_directory(path, error);
}

bool makeNewFolder(const std::filesystem::path& path, std::error_code& error) {
  return std::filesystem::create_directory(path, error);
}

bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

void removeFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::vector<FolderEntry> folderEntries(const std::filesystem::path& path) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    std::error_code kind;
    entries.push_back(FolderEntry{entry.path().filename().string(), entry.is_directory(kind)});
  }
  return entries;
}

std::optional<std::filesystem::file_time_type> plainFolderWritten(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_directory(status)) return std::nullopt;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return written;
}

namespace {

// The levels of a relative path, without the empty and "." ones, which name no folder of their own.
std::vector<std::filesystem::path> levelsOf(const std::filesystem::path& relative) {
  std::vector<std::filesystem::path> levels;
  for (const std::filesystem::path& level : relative)
    if (!level.empty() && level != ".") levels.push_back(level);
  return levels;
}

}  // namespace

FolderMaker::~FolderMaker() { os::closeFolder(held_); }

bool FolderMaker::makeFolders(const std::filesystem::path& relative, const Made& made, std::error_code& error) {
  const std::vector<std::filesystem::path> levels = levelsOf(relative);
  // From the folder held open where the path goes on from it, else from the current folder.
  const bool below = held_ != os::kNoFolder && at_.size() <= levels.size() &&
                     std::equal(at_.begin(), at_.end(), levels.begin());
  if (!below) {
    os::closeFolder(held_);
    at_.clear();
    held_ = os::openCurrentFolder(error);
    if (held_ == os::kNoFolder) return false;
  }
  std::filesystem::path walked;
  for (const std::filesystem::path& level : at_) walked /= level;
  for (std::size_t i = at_.size(); i < levels.size(); ++i) {
    bool madeNow = false;
    const os::FolderHandle next = os::openOrMakeFolder(held_, levels[i], madeNow, error);
    if (next == os::kNoFolder) return false;
    os::closeFolder(held_);
    held_ = next;
    at_.push_back(levels[i]);
    walked /= levels[i];
    if (madeNow && made) made(walked);
  }
  return true;
}

bool FolderMaker::writeFile(const std::filesystem::path& relative, std::string_view bytes, const Made& made,
                            std::error_code& error) {
  if (!makeFolders(relative.parent_path(), made, error)) return false;
  return os::writeFileIn(held_, relative.filename(), bytes, error);
}

std::filesystem::path currentFolder(std::error_code& error) { return std::filesystem::current_path(error); }

void enterFolder(const std::filesystem::path& path, std::error_code& error) {
  std::filesystem::current_path(path, error);
}

std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& error) {
  return std::filesystem::absolute(path, error);
}

}  // namespace kavelsim
