// Text files read with scan formats, as the tug reads its route files: opened in mode "r" through
// the case-insensitive resolver and scanned as the Windows C runtime scans. A folder is refused
// at open, as the Windows C library refuses it.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/portable/path_resolver.h"
#include "platform/portable/runtime_scan.h"

namespace kavel::platform {
namespace {
std::FILE* stream(TextFile* file) { return reinterpret_cast<std::FILE*>(file); }
}  // namespace

TextFile* textOpen(const char* path) {
  if (path == nullptr) return nullptr;
  const std::string resolved = portable::resolve(path);
  std::FILE* opened = std::fopen(resolved.c_str(), "r");
  if (opened == nullptr) return nullptr;
  struct stat info {};
  if (fstat(fileno(opened), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(opened);
    return nullptr;
  }
  return reinterpret_cast<TextFile*>(opened);
}

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  if (file == nullptr) return EOF;
  return portable::scanAnchor(stream(file), latitude, longitude, length);  // as the Windows runtime reads
}

int textScanRow(TextFile* file, float (&row)[6]) {
  if (file == nullptr) return EOF;
  return portable::scanRow(stream(file), row);
}

void textClose(TextFile* file) {
  if (file != nullptr) std::fclose(stream(file));
}

}  // namespace kavel::platform
