#include "platform/windows_like/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/portable/host.h"

namespace kavel::portable {
namespace {

constexpr int kTempNameAttempts = 100;
constexpr std::size_t kReadChunk = 4096;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file
constexpr std::string_view kTempSuffix = ".tmp";

bool durableWrites = true;

bool writeAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

struct SplitPath {
  std::string folder;  // with its final "/", or empty for the current directory
  std::string base;
};

SplitPath split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// ".Kavel.ini.<pid>.<n>.tmp" next to the file: hidden, and never a name the module reads.
std::string tempNameFor(const SplitPath& path, pid_t pid, int attempt) {
  return path.folder + "." + path.base + "." + std::to_string(pid) + "." + std::to_string(attempt) +
         std::string(kTempSuffix);
}

// The process that made a temp file of that file, if `name` is one: ".<base>.<pid>.<n>.tmp".
bool tempFileOwner(std::string_view name, std::string_view base, pid_t& owner) {
  if (name.size() < 1 + base.size() + 1 || name[0] != '.' || name.substr(1, base.size()) != base) return false;
  std::string_view rest = name.substr(1 + base.size());
  if (rest.empty() || rest[0] != '.' || !rest.ends_with(kTempSuffix)) return false;
  rest = rest.substr(1, rest.size() - 1 - kTempSuffix.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return false;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dot, owner);
  if (error != std::errc() || end != rest.data() + dot) return false;
  for (const char c : rest.substr(dot + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

// What a save needs of its process, asked for once a process (a child of a fork asks again).
struct Process {
  pid_t pid = 0;
  uid_t user = 0;      // the effective user
  mode_t umask = 0;
  bool umaskKnown = false;
  std::vector<std::string> cleanedFiles;  // absolute: the files whose leftovers are gone
};

// The umask from /proc, which reads it without setting it.
bool readUmask(mode_t& mask) {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return false;
  char line[256];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status) != nullptr) {
    const std::string_view text(line);
    constexpr std::string_view kKey = "Umask:";
    if (!text.starts_with(kKey)) continue;
    std::string_view digits = text.substr(kKey.size());
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 8);
    found = error == std::errc() && end != digits.data();
    mask = static_cast<mode_t>(value);
  }
  std::fclose(status);
  return found;
}

Process& thisProcess() {
  static Process process;
  const pid_t now = getpid();
  if (process.pid != now) {
    process = Process{};
    process.pid = now;
    process.user = geteuid();
    process.umaskKnown = readUmask(process.umask);
  }
  return process;
}

// Whether this process may write the file: told by its rights where they tell it (root may write
// any file; the owner as its owner bit says), else asked of the system.
bool mayWrite(const Process& process, const std::string& path, const struct stat& file) {
  if (process.user == 0) return true;
  if (process.user == file.st_uid) return (file.st_mode & S_IWUSR) != 0;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Temp files of this file left by a save that was cut short: their process is gone. A save that
// is still going on in another process keeps its own.
void removeLeftovers(const SplitPath& path) {
  DIR* dir = opendir(path.folder.empty() ? "." : path.folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    pid_t owner = 0;
    if (!tempFileOwner(entry->d_name, path.base, owner)) continue;
    if (owner != getpid() && !(::kill(owner, 0) != 0 && errno == ESRCH)) continue;
    leftovers.emplace_back(path.folder + entry->d_name);
  }
  closedir(dir);
  for (const std::string& leftover : leftovers) ::unlink(leftover.c_str());
}

// Leftovers are made only by a process that died while saving: those of earlier processes are
// found at this process's first save of the file, and none can appear after it but by another
// process dying so, whose leftovers a later process removes.
void removeLeftoversOnce(Process& process, const SplitPath& path, std::string_view current) {
  std::string where = path.folder.starts_with('/') ? std::string() : std::string(current) + "/";
  where += path.folder + path.base;
  std::vector<std::string>& cleaned = process.cleanedFiles;
  if (std::find(cleaned.begin(), cleaned.end(), where) != cleaned.end()) return;
  removeLeftovers(path);
  cleaned.push_back(std::move(where));
}

constexpr int kMostLinks = 40;  // as the kernel follows them

// The file a path names, its symbolic links followed one after another: a save replaces that file
// and leaves the links as they are, as the Windows profile writer writes through a link. A link that
// points where nothing is names the file to be made there. Empty when the links loop or cannot be read.
std::string linkTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char next[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), next, sizeof next);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof next) return {};
    const std::string_view link(next, static_cast<std::size_t>(length));
    target = link.front() == '/' ? std::string(link) : split(target).folder + std::string(link);
  }
  return {};
}

}  // namespace

void setDurableWrites(bool durable) { durableWrites = durable; }

std::string currentFolder() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

ReadResult readWholeFile(const std::string& path, std::string& content, struct stat* seen, bool* link) {
  // Without blocking: a FIFO in the file's place would otherwise hold the open until a writer came.
  // Not through a symbolic link at first, which tells the caller whether it is one at no cost.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags | O_NOFOLLOW);
  const bool isLink = fd < 0 && errno == ELOOP;
  if (isLink) fd = ::open(path.c_str(), kFlags);
  if (link != nullptr) *link = isLink;
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat local {};
  struct stat& info = seen != nullptr ? *seen : local;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  // Read in one call where the file is as long as it said: a read that gives all of that and comes
  // short of the room asked for has met the end. A file that grows meanwhile is read on in chunks.
  const auto expected = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0);
  content.clear();
  std::size_t room = expected + 1;
  while (true) {
    const std::size_t at = content.size();
    content.resize(at + room);
    const ssize_t got = ::read(fd, content.data() + at, room);
    if (got < 0 && errno == EINTR) {
      content.resize(at);
      continue;
    }
    if (got < 0) {
      ::close(fd);
      return ReadResult::Failed;
    }
    content.resize(at + static_cast<std::size_t>(got));
    if (got == 0) break;
    if (content.size() >= expected && static_cast<std::size_t>(got) < room) break;
    room = kReadChunk;
  }
  ::close(fd);
  return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& content, const struct stat* old,
                 std::string_view current, bool throughLink) {
  // The read before found whether the path is a symbolic link: a link is written through.
  const std::string target = throughLink ? linkTarget(path) : path;
  if (target.empty()) return false;
  Process& process = thisProcess();
  // A file we may not write stays as it is, as Windows keeps a read-only file: the rename would
  // replace it all the same, since it asks only for the folder's rights.
  if (old != nullptr && !mayWrite(process, target, *old)) return false;

  const SplitPath parts = split(target);
  removeLeftoversOnce(process, parts, current);
  std::string temp;
  int fd = -1;
  // A replaced file keeps its access rights: the temp file is made with them, and set to them
  // where the umask would narrow them.
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : kNewFileMode;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = tempNameFor(parts, process.pid, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return false;  // a missing folder ends here
  }
  if (fd < 0) return false;

  bool ok = true;
  if (old != nullptr && (!process.umaskKnown || (mode & process.umask) != 0)) ok = fchmod(fd, mode) == 0;
  ok = ok && writeAll(fd, content) && (!durableWrites || fsync(fd) == 0);
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace kavel::portable
