// kavelsim's folders and files on a system with a file system: std::filesystem and binary streams.
#include <fstream>

#include "sim/os/folders.h"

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

std::filesystem::path currentFolder(std::error_code& error) { return std::filesystem::current_path(error); }

void enterFolder(const std::filesystem::path& path, std::error_code& error) {
  std::filesystem::current_path(path, error);
}

std::filesystem::path absolutePath(const std::filesystem::path& path, std::error_code& error) {
  return std::filesystem::absolute(path, error);
}

}  // namespace kavelsim
