// kavelsim's own needs of the operating system on POSIX systems.
#include <fcntl.h>
#include <link.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "sim/os/system.h"

namespace kavelsim {

std::filesystem::path scratchFolderParent(std::error_code& error) {
  constexpr const char* kTemporaryFolderVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  const std::filesystem::path memory("/dev/shm");
  bool named = false;
  for (const char* variable : kTemporaryFolderVariables) named = named || std::getenv(variable) != nullptr;
  if (!named && std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  error.clear();
  return std::filesystem::temp_directory_path(error);
}

bool inReadOnlyImage(const void* address) {
  struct Search {
    std::uintptr_t address;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(address), false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (wanted->address >= start && wanted->address - start < segment.p_memsz) wanted->found = true;
        }
        return wanted->found ? 1 : 0;
      },
      &search);
  return search.found;
}

void useBinaryStandardOutput() {}  // POSIX writes no carriage returns

namespace os {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file

std::atomic<unsigned> temporaryCount{0};

std::FILE* streamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

std::FILE* openForReading(const std::string& path, FileProblem& problem) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable;
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = FileProblem::NotRegular;
    ::close(fd);
    return nullptr;
  }
  problem = FileProblem::None;
  return streamOf(fd, "rb");
}

OutputPlace outputPlace(const std::string& path) {
  OutputPlace place;
  // Absolute: the file is put in place after kavelsim has changed into the simulator folder.
  std::error_code absolute;
  std::filesystem::path target = std::filesystem::absolute(path, absolute);
  if (absolute) {
    place.kind = OutputPlace::Kind::Unusable;
    return place;
  }
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      place.kind = errno == ENOENT ? OutputPlace::Kind::Absent : OutputPlace::Kind::Unusable;
      break;
    }
    if (S_ISLNK(info.st_mode)) {
      // A link the kernel makes for an open file (/proc/self/fd/1, behind /dev/stdout) names that
      // open file, not a path: it is written as it stands.
      struct statfs system {};  // of the folder the link stands in: statfs follows the link itself
      if (::statfs(target.parent_path().c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC) {
        place.kind = OutputPlace::Kind::Other;
        break;
      }
      std::error_code code;
      const std::filesystem::path next = std::filesystem::read_symlink(target, code);
      if (code || hops == kMostLinks) {
        place.kind = OutputPlace::Kind::Unusable;
        break;
      }
      target = next.is_absolute() ? next : target.parent_path() / next;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      place.kind = OutputPlace::Kind::Unusable;
    } else if (!S_ISREG(info.st_mode)) {
      place.kind = OutputPlace::Kind::Other;
    } else {
      // The rename would replace a file we may not write all the same: it asks only for the folder's rights.
      place.kind = faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? OutputPlace::Kind::RegularFile
                                                                              : OutputPlace::Kind::Unusable;
    }
    break;
  }
  place.target = target.string();
  return place;
}

std::FILE* openInPlace(const std::string& target) {
  // Truncated, as a shell's `>` does, where that means anything.
  return streamOf(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY), "wb");
}

std::FILE* createBeside(const std::string& target, bool targetExists, std::string& temporary) {
  const std::filesystem::path path(target);
  struct stat old {};
  if (targetExists && ::stat(target.c_str(), &old) != 0) return nullptr;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    // Hidden, and named for the file it will become.
    std::string name = ".";
    name.append(path.filename().string()).append(".kavelsim-").append(std::to_string(getpid()));
    name.append("-").append(std::to_string(temporaryCount++)).append(".tmp");
    temporary = (path.parent_path() / name).string();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temporary.clear();
    return nullptr;
  }
  if (targetExists && fchmod(fd, old.st_mode & 07777) != 0) {
    ::close(fd);
    removeFile(temporary);
    temporary.clear();
    return nullptr;
  }
  std::FILE* file = streamOf(fd, "wb");
  if (file == nullptr) {
    removeFile(temporary);
    temporary.clear();
  }
  return file;
}

bool replace(const std::string& temporary, const std::string& target) {
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

int descriptorOf(std::FILE* file) { return fileno(file); }

}  // namespace os

}  // namespace kavelsim
