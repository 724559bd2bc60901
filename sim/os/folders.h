// The folders and files kavelsim itself makes, reads and removes: its simulator folder, the scenario's
// files in it, the files expectations look at, and the folder it works in. folders_filesystem.cpp
// does it with std::filesystem (the native kavelsim and kavelsim.exe); folders_memory.cpp in the memory
// platform's files (the panel page's, which has no file system of its own).
#ifndef KAVELSIM_FOLDERS_H
#define KAVELSIM_FOLDERS_H

#include <filesystem>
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

// The folder kavelsim works in, and a change of it.
std::filesystem::path currentFolder(std::error_code& error);
void enterFolder(const std::filesystem::path& path, std::error_code& error);
// The path against the current folder.
std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& error);

}  // namespace kavelsim

#endif
