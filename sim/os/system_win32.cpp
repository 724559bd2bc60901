// kavelsim's own needs of the operating system on Windows.
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/win32/os.h"
#include "sim/os/system.h"

namespace kavelsim {

std::filesystem::path scratchFolderParent(std::error_code& error) {
  return std::filesystem::temp_directory_path(error);
}

// A page of an image (a program or DLL) that may only be read, or read and run.
bool inReadOnlyImage(const void* address) {
  MEMORY_BASIC_INFORMATION memory{};
  if (VirtualQuery(address, &memory, sizeof memory) != sizeof memory) return false;
  const DWORD protect = memory.Protect & 0xFFu;
  return memory.State == MEM_COMMIT && memory.Type == MEM_IMAGE &&
         (protect == PAGE_READONLY || protect == PAGE_EXECUTE_READ);
}

void useBinaryStandardOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace os {
namespace {

constexpr int kNameAttempts = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::atomic<unsigned> temporaryCount{0};

std::FILE* streamOf(HANDLE handle, int flags, const char* mode) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) _close(fd);
  return file;
}

bool absent(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

std::FILE* openForReading(const std::string& path, FileProblem& problem) {
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    problem = absent(error)                                                                   ? FileProblem::Missing
              : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileProblem::NotRegular
                                                                                                : FileProblem::Unreadable;
    return nullptr;
  }
  // A device (CON, NUL, a serial port) or a pipe is opened without waiting; reading it would wait.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    problem = FileProblem::NotRegular;
    return nullptr;
  }
  problem = FileProblem::None;
  return streamOf(handle, _O_RDONLY, "rb");
}

OutputPlace outputPlace(const std::string& path) {
  OutputPlace place;
  // Absolute: the file is put in place after kavelsim has changed into the simulator folder.
  std::error_code absolute;
  place.target = std::filesystem::absolute(path, absolute).string();
  if (absolute) {
    place.kind = OutputPlace::Kind::Unusable;
    return place;
  }
  const HANDLE handle = CreateFileA(place.target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    place.kind = absent(GetLastError()) ? OutputPlace::Kind::Absent : OutputPlace::Kind::Unusable;
    return place;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    place.kind = OutputPlace::Kind::Other;
  } else if (!GetFileInformationByHandle(handle, &information) ||
             (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    place.kind = OutputPlace::Kind::Unusable;
  } else {
    place.kind = OutputPlace::Kind::RegularFile;
  }
  CloseHandle(handle);
  return place;
}

std::FILE* openInPlace(const std::string& target) {
  return streamOf(CreateFileA(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr),
                  _O_WRONLY, "wb");
}

std::FILE* createBeside(const std::string& target, bool, std::string& temporary) {
  const std::filesystem::path path(target);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
    // Hidden by its leading dot where that hides, and named for the file it will become.
    std::string name = ".";
    name.append(path.filename().string()).append(".kavelsim-").append(std::to_string(GetCurrentProcessId()));
    name.append("-").append(std::to_string(temporaryCount++)).append(".tmp");
    temporary = (path.parent_path() / name).string();
    handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  std::FILE* file = streamOf(handle, _O_WRONLY, "wb");
  if (file == nullptr) {
    if (handle != INVALID_HANDLE_VALUE) removeFile(temporary);
    temporary.clear();
  }
  return file;
}

bool replace(const std::string& temporary, const std::string& target) {
  return MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void removeFile(const std::string& path) { DeleteFileA(path.c_str()); }

int descriptorOf(std::FILE* file) { return _fileno(file); }

}  // namespace os

}  // namespace kavelsim
