// Text files read with scan formats, as the tug reads its route files: opened for reading through
// the case-insensitive resolver and scanned as the Windows C runtime scans. Only a regular file
// opens: a folder is refused, as the Windows C library refuses it, and so is anything else in a
// route file's place (a FIFO, a device), which is opened without blocking to find out: by an fstat,
// or, for the entry a listing has just returned, by what the folder said of it when it was listed
// (textOpenListed: three system calls for a route file the tug passes over). Open files live in fixed
// storage, eight at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/platform.h"
#include "platform/portable/os.h"
#include "platform/portable/slot_pool.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/path_resolver.h"
#include "platform/windows_like/runtime_scan.h"

namespace kavel::platform {

// A few files open at once, in fixed storage: a click that reads the route files asks for no memory.
struct TextFile {
  portable::ScanSource source;
  int fd = -1;
};

namespace {
constexpr std::size_t kOpenAtOnce = 8;
portable::SlotPool<TextFile, kOpenAtOnce> openFiles;

constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

std::ptrdiff_t readDescriptor(void* file, unsigned char* buffer, std::size_t size) {
  ssize_t got = -1;
  do got = ::read(static_cast<TextFile*>(file)->fd, buffer, size);
  while (got < 0 && errno == EINTR);
  return got;
}

// The entry a listing has just returned through its listing (openJustListed), another listed file
// through its listing's folder (openListedFile: os.h), anything else through the resolver.
// `regular`: the listing gave it as a regular file (openJustListed), so no fstat need tell.
int openForReading(const Listing* listing, const char* path, bool& regular) {
  regular = false;
  const std::size_t size = std::strlen(path);
  if (listing != nullptr) {
    const int fd = portable::openJustListed(listing, std::string_view(path, size), kOpenFlags, regular);
    if (fd != portable::kNotListed) return fd;
  }
  char written[portable::kPathCapacity];
  if (size + 1 > sizeof written) return -1;
  for (std::size_t i = 0; i < size; ++i) written[i] = path[i] == '\\' ? '/' : path[i];
  const std::string_view all(written, size);
  const std::size_t slash = all.rfind('/');
  if (slash != std::string_view::npos && slash > 0) {
    const int fd = portable::openListedFile(all.substr(0, slash), all.substr(slash + 1), kOpenFlags);
    if (fd != portable::kNotListed) return fd;
  }
  char resolved[portable::kPathCapacity];
  if (!portable::resolveInto(path, resolved, sizeof resolved)) return -1;
  return ::open(resolved, kOpenFlags);
}

TextFile* openText(const Listing* listing, const char* path) {
  if (path == nullptr) return nullptr;
  bool regular = false;
  const int fd = openForReading(listing, path, regular);
  if (fd < 0) return nullptr;
  struct stat info {};
  TextFile* opened = regular || (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) ? openFiles.take() : nullptr;
  if (opened == nullptr) {
    ::close(fd);
    return nullptr;
  }
  opened->source.begin(readDescriptor, opened);  // its 4 KiB buffer is not cleared for each file
  opened->fd = fd;
  return opened;
}
}  // namespace

TextFile* textOpen(const char* path) { return openText(nullptr, path); }
TextFile* textOpenListed(Listing* listing, const char* path) { return openText(listing, path); }

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  if (file == nullptr) return EOF;
  return portable::scanAnchor(file->source, latitude, longitude, length);  // as the Windows runtime reads
}

int textScanRow(TextFile* file, float (&row)[6]) {
  if (file == nullptr) return EOF;
  return portable::scanRow(file->source, row);
}

void textClose(TextFile* file) {
  if (file == nullptr) return;
  ::close(file->fd);
  openFiles.giveBack(file);
}

}  // namespace kavel::platform
