// Text files read with scan formats, as the tug reads its route files: opened for reading through
// the case-insensitive resolver and scanned with the C library's own fscanf. Only a regular file
// opens: a folder is refused, as the Windows C library refuses it, and so is anything else in a
// route file's place (a FIFO, a device), which is opened without blocking to find out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/portable/path_resolver.h"

namespace kavel::platform {
namespace {
std::FILE* stream(TextFile* file) { return reinterpret_cast<std::FILE*>(file); }
}  // namespace

TextFile* textOpen(const char* path) {
  if (path == nullptr) return nullptr;
  const std::string resolved = portable::resolve(path);
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  std::FILE* opened = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) opened = fdopen(fd, "r");
  if (opened == nullptr) ::close(fd);
  return reinterpret_cast<TextFile*>(opened);
}

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  if (file == nullptr) return EOF;
  return std::fscanf(stream(file), "%f %f %i", latitude, longitude, length);
}

int textScanRow(TextFile* file, float (&row)[6]) {
  if (file == nullptr) return EOF;
  return std::fscanf(stream(file), "%f %f %f %f %f %f", &row[0], &row[1], &row[2], &row[3], &row[4], &row[5]);
}

void textClose(TextFile* file) {
  if (file != nullptr) std::fclose(stream(file));
}

}  // namespace kavel::platform
