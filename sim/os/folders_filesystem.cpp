// kavelsim's folders and files on a system with a file system: std::filesystem and binary streams.
#include <algorithm>
#include <fstream>
#include <utility>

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

namespace {

// A folder handle that closes itself.
struct Held {
  explicit Held(os::FolderHandle opened = os::kNoFolder) : handle(opened) {}
  ~Held() { os::closeFolder(handle); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  os::FolderHandle handle;
};

// The staging folder of level `level` in the current folder: named for this process, so never a name of
// the scenario's or of another run's.
std::filesystem::path stagingName(std::size_t level) {
  return ".kavelsim-level-" + os::temporaryOwner() + "-" + std::to_string(level);
}

}  // namespace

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
  if (at_.size() == levels.size()) return true;
  // The rest at once where it is there already: one step, however deep.
  std::filesystem::path rest;
  for (std::size_t i = at_.size(); i < levels.size(); ++i) rest /= levels[i];
  std::error_code absent;
  if (const os::FolderHandle there = os::openFolderBelow(held_, rest, absent); there != os::kNoFolder) {
    os::closeFolder(held_);
    held_ = there;
    at_ = levels;
    return true;
  }
  std::filesystem::path walked;
  for (const std::filesystem::path& level : at_) walked /= level;
  while (at_.size() < levels.size()) {
    const std::size_t level = at_.size();
    bool madeNow = false;
    const os::FolderHandle next = os::openOrMakeFolder(held_, levels[level], madeNow, error);
    if (next == os::kNoFolder) return false;
    os::closeFolder(held_);
    held_ = next;
    at_.push_back(levels[level]);
    walked /= levels[level];
    if (madeNow && made) made(walked);
    if (madeNow && at_.size() < levels.size()) return makeBelowNewFolder(levels, walked, made, error);
  }
  return true;
}

// Below a folder just made every level is new. Each is made in a staging folder of the current folder
// (where every path is short), the deepest first, each moved into the one above it, and the whole chain
// moved into place in one step: a system that looks a whole path up again for every call (Wine's server
// walks every component of every folder it opens) walks the deep path a few times, not once a level.
bool FolderMaker::makeBelowNewFolder(const std::vector<std::filesystem::path>& levels, std::filesystem::path walked,
                                     const Made& made, std::error_code& error) {
  const std::size_t first = at_.size();
  const Held current(os::openCurrentFolder(error));
  if (current.handle == os::kNoFolder) return false;
  // A new staging folder, its handle kept to move it by and to move the level below into it.
  const auto stage = [&](std::size_t level, Held& staged) {
    bool madeNow = false;
    staged.handle = os::openOrMakeFolder(current.handle, stagingName(level), madeNow, error);
    if (staged.handle != os::kNoFolder && !madeNow) error = std::make_error_code(std::errc::file_exists);
    return staged.handle != os::kNoFolder && madeNow;
  };
  const auto giveUp = [&](std::size_t from) {
    for (std::size_t level = from; level < levels.size(); ++level) removeFolder(stagingName(level));
    return false;
  };
  Held below;
  if (!stage(levels.size() - 1, below)) return giveUp(levels.size() - 1);
  for (std::size_t level = levels.size() - 1; level > first; --level) {
    Held above;
    if (!stage(level - 1, above)) return giveUp(level - 1);
    if (!os::moveFolder(current.handle, stagingName(level), below.handle, above.handle, levels[level], error))
      return giveUp(level - 1);
    std::swap(below.handle, above.handle);
  }
  if (!os::moveFolder(current.handle, stagingName(first), below.handle, held_, levels[first], error))
    return giveUp(first);
  std::filesystem::path rest;
  for (std::size_t level = first; level < levels.size(); ++level) {
    rest /= levels[level];
    walked /= levels[level];
    if (made) made(walked);
  }
  const os::FolderHandle deepest = os::openFolderBelow(held_, rest, error);
  if (deepest == os::kNoFolder) return false;
  os::closeFolder(held_);
  held_ = deepest;
  at_ = levels;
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
