// The folders and files kavelsim itself makes, reads and removes: its simulator folder, the scenario's
// files in it, the files expectations look at, and the folder it works in. folders_filesystem.cpp
// does it with std::filesystem (the native kavelsim and kavelsim.exe); folders_memory.cpp in the memory
// platform's files (the panel page's, which has no file system of its own).
#ifndef KAVELSIM_FOLDERS_H
#define KAVELSIM_FOLDERS_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kavelsim {

enum class PathKind { Missing, File, Folder, Other };

PathKind pathKind(const std::string& path);
// The folder and every folder on its way, made where missing; true when it is a folder now.
bool makeFolders(const std::filesystem::path& path, std::error_code& error);
// A new folder whose parent exists; false when the name is taken or it cannot be made.
bool makeNewFolder(const std::filesystem::path& path, std::error_code& error);
// The bytes as the whole file, in binary mode; false when it cannot be written in full.
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes);
// The folder and everything in it; errors are ignored.
void removeFolder(const std::filesystem::path& path);

// A folder's entries, each name and whether it is a folder; none for a path that is no folder.
struct FolderEntry {
  std::string name;
  bool folder = false;
};
std::vector<FolderEntry> folderEntries(const std::filesystem::path& path);
// When a folder's entries last changed; none for a path that is a symbolic link or no folder.
std::optional<std::filesystem::file_time_type> plainFolderWritten(const std::filesystem::path& path);

// A scenario's folders and files, made below the current folder. Each level of a path is found or made
// from the level above it and the deepest folder reached stays open for what follows, so a path of N
// levels costs N steps and a file into a folder just made costs one (Wine looks every component of a
// whole path up again, without case, on each call: 2,000 levels took minutes). Paths are relative,
// without "..".
class FolderMaker {
 public:
  using Made = std::function<void(const std::filesystem::path&)>;
  FolderMaker() = default;
  ~FolderMaker();
  FolderMaker(const FolderMaker&) = delete;
  FolderMaker& operator=(const FolderMaker&) = delete;

  // The folder and every folder on its way, made where missing; `made` hears each one made. False with
  // the reason when one cannot be made or is not a folder.
  bool makeFolders(const std::filesystem::path& relative, const Made& made, std::error_code& error);
  // The bytes as the whole file, in binary mode, its folders made as makeFolders makes them.
  bool writeFile(const std::filesystem::path& relative, std::string_view bytes, const Made& made, std::error_code& error);

 private:
  bool makeBelowNewFolder(const std::vector<std::filesystem::path>& levels, std::filesystem::path walked, const Made& made,
                          std::error_code& error);

  std::vector<std::filesystem::path> at_;  // the levels of the folder held open
  std::intptr_t held_ = -1;                // its handle, where the system has one
};

// The folder kavelsim works in, and a change of it.
std::filesystem::path currentFolder(std::error_code& error);
void enterFolder(const std::filesystem::path& path, std::error_code& error);
// The path against the current folder.
std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& error);

}  // namespace kavelsim

#endif
