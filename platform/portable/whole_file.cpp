/*
 * Reads a whole file into a string, and replaces a file's content in one step. Reading tells a
 * missing file from one that cannot be read. Replacing writes a temporary file beside the target,
 * flushes it and renames it over the target, so a failure before the rename leaves the old content
 * in place.
 */
#include "platform/portable/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kavel::portable {
namespace {

constexpr int kTempNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file

bool writeAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    // A write may take only part: with 10 bytes and 4 written, the next pass starts at byte 4 with
    // 6 left.
    const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// ".Kavel.ini.<pid>.<n>.tmp" next to the file: hidden, and never a name the module reads.
std::string tempNameFor(const std::string& path, int attempt) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  // Cleared only once a regular file is open: earlier failures leave the caller's string alone,
  // while a failed read leaves it partly filled.
  content.clear();
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return ReadResult::Failed;
    }
    if (got == 0) break;
    content.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& content) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = tempNameFor(path, attempt);
    // O_EXCL refuses a name that exists, so a leftover is not overwritten and the next number is
    // tried.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0 && errno != EEXIST) return false;  // a missing folder ends here
  }
  if (fd < 0) return false;

  // A replaced file keeps its access rights.
  struct stat old {};
  bool ok = true;
  if (::stat(path.c_str(), &old) == 0) ok = fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && writeAll(fd, content) && fsync(fd) == 0;
  // Close stands first so that it runs even after a failed step.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace kavel::portable
