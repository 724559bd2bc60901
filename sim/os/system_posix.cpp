// kavelsim's own needs of the operating system on POSIX systems.
#include <fcntl.h>
#include <link.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "sim/os/system.h"

namespace kavelsim {

// Picks a parent for scratch folders, tells whether an address lies in read-only program memory,
// and carries out file and folder work on POSIX. An output path goes through outputPlace first;
// createBeside then writes a temporary file that replace renames over the target, while
// openInPlace writes to an existing target directly. Temporary names carry the text of
// temporaryOwner, which ownerGone takes apart again to tell a dead process's leftovers from a live
// one's files. The folder calls work below open descriptors, so a later change of the current
// folder does not disturb them. Failures come back as error codes taken from errno, which is why
// each is read before another call can change it.
std::filesystem::path scratchFolderParent(std::error_code& error) {
  constexpr const char* kTemporaryFolderVariables[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  const std::filesystem::path memory("/dev/shm");
  bool named = false;
  for (const char* variable : kTemporaryFolderVariables) named = named || std::getenv(variable) != nullptr;
  // A folder named in the environment wins over shared memory. Both rights are asked for because
  // making an entry in a folder takes write and search permission.
  if (!named && std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
  // The look at /dev/shm may have left an error that says nothing about the folder chosen next.
  error.clear();
  return std::filesystem::temp_directory_path(error);
}

bool inReadOnlyImage(const void* address) {
  struct Search {
    std::uintptr_t address;
    bool found;
  } search{reinterpret_cast<std::uintptr_t>(address), false};
  // The callback is a plain C function pointer, so the lambda captures nothing and gets its state
  // through the data pointer. A nonzero return ends the walk over the loaded objects.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* wanted = static_cast<Search*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          // Judged by the flags in the program header: a segment marked writable does not count,
          // even if its pages were made read-only after loading.
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          // Comparing the distance rather than start + p_memsz avoids an overflow at the top of
          // the address space. With start 0x1000 and size 0x200, 0x11ff is inside and 0x1200 is
          // not.
          if (wanted->address >= start && wanted->address - start < segment.p_memsz) wanted->found = true;
        }
        return wanted->found ? 1 : 0;
      },
      &search);
  return search.found;
}

void useBinaryStandardOutput() {}  // POSIX writes no carriage returns

// By default the signal ends the process; ignored, it leaves the write to fail with EFBIG, which
// is reported like other write errors.
void failWritesPastTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

namespace os {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;    // narrowed by the umask, as any new file
constexpr mode_t kNewFolderMode = 0777;  // the same
constexpr int kStartTimeField = 22;      // of /proc/PID/stat: the start time, in clock ticks since boot

// Shared by all threads and raised on every attempt, so no two attempts in this process use the
// same number until it wraps.
std::atomic<unsigned> temporaryCount{0};

std::error_code lastError() { return {errno, std::generic_category()}; }

// Takes over fd: on failure it is closed here, on success fclose closes it. A negative fd is
// accepted so that the result of open can be passed straight in, with errno still fresh.
std::FILE* streamOf(int fd, const char* mode, std::error_code& error) {
  if (fd < 0) {
    error = lastError();
    return nullptr;
  }
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    error = lastError();
    ::close(fd);
  }
  return file;
}

// The start time of a process, as /proc gives it; empty when there is no such process.
std::string startTimeOf(const std::string& pid) {
  std::FILE* stat = std::fopen(("/proc/" + pid + "/stat").c_str(), "r");
  if (stat == nullptr) return {};
  char line[1024];
  const std::size_t count = std::fread(line, 1, sizeof line - 1, stat);
  std::fclose(stat);
  line[count] = '\0';
  // The fields after the command's name, which may hold blanks and parentheses itself.
  const char* at = std::strrchr(line, ')');
  if (at == nullptr) return {};
  // Field 2 is the name just passed, and each blank starts the next. For "7 (a) b) S 1 ..." the
  // last parenthesis is the one before S, so S is field 3.
  int field = 2;
  std::string value;
  for (++at; *at != '\0' && field <= kStartTimeField; ++at) {
    if (*at == ' ') {
      ++field;
    } else if (field == kStartTimeField) {
      value.push_back(*at);
    }
  }
  return value;
}

// The PID namespace this process sees: a process id means the same process only within it.
std::string pidSpace() {
  std::error_code error;
  const std::filesystem::path link = std::filesystem::read_symlink("/proc/self/ns/pid", error);
  std::string space;
  for (const char c : link.string())
    if (c >= '0' && c <= '9') space.push_back(c);
  // The link reads like "pid:[4026531836]", of which the digits are kept. The "0" keeps this part
  // of the owner's text from being empty, which ownerGone would refuse.
  return space.empty() ? "0" : space;
}

bool digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// The type is checked on the open descriptor, not on the path, so the file that was checked is the
// file that is read. For NotRegular the error is left untouched: problem is what tells the
// outcome.
std::FILE* openForReading(const std::string& path, FileProblem& problem, std::error_code& error) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = lastError();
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
  std::FILE* file = streamOf(fd, "rb", error);
  if (file == nullptr) problem = FileProblem::Unreadable;
  return file;
}

// Follows links by hand to the last name, because a rename onto a link would replace the link and
// not the file it points to. A link to nothing thus gives Absent, with the missing file as target.
OutputPlace outputPlace(const std::string& path) {
  OutputPlace place;
  const auto unusable = [&](std::error_code why) {
    place.kind = OutputPlace::Kind::Unusable;
    place.error = why;
  };
  // Absolute: the file is put in place after kavelsim has changed into the simulator folder.
  std::error_code absolute;
  std::filesystem::path target = std::filesystem::absolute(path, absolute);
  if (absolute) {
    unusable(absolute);
    return place;
  }
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) {
        place.kind = OutputPlace::Kind::Absent;
      } else {
        unusable(lastError());
      }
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
      // Forty links are followed; hops is 40 when a forty-first is met, which also ends a circle
      // of links.
      if (code || hops == kMostLinks) {
        unusable(code ? code : std::make_error_code(std::errc::too_many_symbolic_link_levels));
        break;
      }
      // A relative link counts from the folder it stands in: /a/b pointing to ../c becomes
      // /a/../c.
      target = next.is_absolute() ? next : target.parent_path() / next;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      unusable(std::make_error_code(std::errc::is_a_directory));
    } else if (!S_ISREG(info.st_mode)) {
      place.kind = OutputPlace::Kind::Other;
    } else if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) {
      place.kind = OutputPlace::Kind::RegularFile;
    } else {
      // The rename would replace a file we may not write all the same: it asks only for the folder's rights.
      unusable(lastError());
    }
    break;
  }
  place.target = target.string();
  return place;
}

// Without O_CREAT: a target that has vanished since it was looked at is an error, not a new file.
std::FILE* openInPlace(const std::string& target, std::error_code& error) {
  // Truncated, as a shell's `>` does, where that means anything.
  return streamOf(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY), "wb", error);
}

// The temporary file stands in the target's own folder so that replace can rename it within one
// file system. On failure temporary is empty and no file is left for the caller to remove.
std::FILE* createBeside(const std::string& target, bool targetExists, std::string& temporary, std::error_code& error) {
  const std::filesystem::path path(target);
  struct stat old {};
  if (targetExists && ::stat(target.c_str(), &old) != 0) {
    error = lastError();
    return nullptr;
  }
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    // Hidden, named for the file it will become and for the process that writes it.
    std::string name = ".";
    name.append(path.filename().string()).append(".kavelsim-").append(temporaryOwner());
    name.append("-").append(std::to_string(temporaryCount++)).append(".tmp");
    temporary = (path.parent_path() / name).string();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    // Only a name already taken is worth another try; other failures end the loop at once.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = lastError();
    temporary.clear();
    return nullptr;
  }
  // Set after creation because the umask narrows the mode given to open. The mask drops the file
  // type: 0100640 becomes 0640.
  if (targetExists && fchmod(fd, old.st_mode & 07777) != 0) {
    error = lastError();
    ::close(fd);
    removeFile(temporary);
    temporary.clear();
    return nullptr;
  }
  std::FILE* file = streamOf(fd, "wb", error);
  if (file == nullptr) {
    removeFile(temporary);
    temporary.clear();
  }
  return file;
}

// The rename swaps the name in one step: whoever opens the target gets the old file or the new
// one, whole.
bool replace(const std::string& temporary, const std::string& target, std::error_code& error) {
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  error = lastError();
  return false;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

int descriptorOf(std::FILE* file) { return fileno(file); }

// Built once, on first use, and kept for the life of the process, so all its temporary names carry
// the same owner.
const std::string& temporaryOwner() {
  static const std::string owner = [] {
    const std::string pid = std::to_string(getpid());
    const std::string start = startTimeOf(pid);
    return pidSpace() + "." + pid + "." + (start.empty() ? "0" : start);
  }();
  return owner;
}

// Answers true only for a well-formed owner of this namespace that is not this process; a text it
// cannot read counts as not gone.
bool ownerGone(std::string_view owner) {
  // SPACE.PID.START, as temporaryOwner gives it.
  const std::size_t first = owner.find('.');
  const std::size_t second = first == std::string_view::npos ? first : owner.find('.', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view space = owner.substr(0, first);
  const std::string pid(owner.substr(first + 1, second - first - 1));
  const std::string_view start = owner.substr(second + 1);
  if (!digits(space) || !digits(pid) || !digits(start)) return false;
  if (owner == temporaryOwner()) return false;
  // Another namespace's ids name other processes than ours.
  if (space != temporaryOwner().substr(0, temporaryOwner().find('.'))) return false;
  const std::string running = startTimeOf(pid);
  // A process id may be used again, so the start time decides: an empty one (no such process) or a
  // different one both mean that the owner is gone.
  return running != start;
}

bool isPlainFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FolderHandle openCurrentFolder(std::error_code& error) {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = lastError();
  return fd < 0 ? kNoFolder : fd;
}

// Tries to open before making. EEXIST from mkdirat means that someone else made the folder in
// between, so it is opened and made stays false. If the last open fails, made may be true although
// no handle is returned.
FolderHandle openOrMakeFolder(FolderHandle parent, const std::filesystem::path& name, bool& made, std::error_code& error) {
  const int at = static_cast<int>(parent);
  made = false;
  int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (::mkdirat(at, name.c_str(), kNewFolderMode) == 0) {
      made = true;
    } else if (errno != EEXIST) {
      error = lastError();
      return kNoFolder;
    }
    fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) error = lastError();
  return fd < 0 ? kNoFolder : fd;
}

FolderHandle openFolderBelow(FolderHandle parent, const std::filesystem::path& relative, std::error_code& error) {
  const int fd = ::openat(static_cast<int>(parent), relative.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = lastError();
  return fd < 0 ? kNoFolder : fd;
}

bool moveFolder(FolderHandle from, const std::filesystem::path& name, FolderHandle, FolderHandle to,
                const std::filesystem::path& newName, std::error_code& error) {
  // RENAME_NOREPLACE makes an existing newName an error; a plain rename would silently replace an
  // empty folder.
  if (::renameat2(static_cast<int>(from), name.c_str(), static_cast<int>(to), newName.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  error = lastError();
  return false;
}

bool writeFileIn(FolderHandle folder, const std::filesystem::path& name, std::string_view bytes, std::error_code& error) {
  std::FILE* file = streamOf(::openat(static_cast<int>(folder), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
                                      kNewFileMode),
                             "wb", error);
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (!written) error = lastError();
  // Buffered bytes may reach the system only here, so a full disk can show up first in fclose. The
  // stream is closed in either case, but an earlier write error is the one kept.
  if (std::fclose(file) != 0 && written) {
    error = lastError();
    return false;
  }
  return written;
}

void closeFolder(FolderHandle folder) {
  if (folder != kNoFolder) ::close(static_cast<int>(folder));
}

}  // namespace os

}  // namespace kavelsim
