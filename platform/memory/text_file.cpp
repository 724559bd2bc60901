// Text files read with scan formats from the memory files, through the resolver, as the portable
// platform reads them from a disk: only a file opens, not a folder; eight at once, in fixed storage.
// An open file reads the bytes it had when it was opened.
#include <cstdio>
#include <cstring>

#include "platform/memory/memory_files.h"
#include "platform/platform.h"
#include "platform/portable/slot_pool.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/path_resolver.h"
#include "platform/windows_like/runtime_scan.h"

namespace kavel::platform {

struct TextFile {
  portable::ScanSource source;
  memory::Bytes bytes;
  std::size_t offset = 0;
};

namespace {
constexpr std::size_t kOpenAtOnce = 8;
portable::SlotPool<TextFile, kOpenAtOnce> openFiles;

std::ptrdiff_t readBytes(void* file, unsigned char* buffer, std::size_t size) {
  TextFile& open = *static_cast<TextFile*>(file);
  const std::size_t left = open.bytes->size() - open.offset;
  const std::size_t count = left < size ? left : size;
  std::memcpy(buffer, open.bytes->data() + open.offset, count);
  open.offset += count;
  return static_cast<std::ptrdiff_t>(count);
}
}  // namespace

TextFile* textOpen(const char* path) {
  if (path == nullptr) return nullptr;
  char resolved[portable::kPathCapacity];
  if (!portable::resolveInto(path, resolved, sizeof resolved)) return nullptr;
  memory::Bytes bytes = memory::readFile(resolved);
  if (bytes == nullptr) return nullptr;
  TextFile* opened = openFiles.take();
  if (opened == nullptr) return nullptr;
  opened->source.begin(readBytes, opened);
  opened->bytes = std::move(bytes);
  opened->offset = 0;
  return opened;
}

// The memory files cost no system call: the entry opens by its path, with the resolver's rules.
TextFile* textOpenListed(Listing*, const char* path) { return textOpen(path); }

int textScanAnchor(TextFile* file, float* latitude, float* longitude, int* length) {
  if (file == nullptr) return EOF;
  return portable::scanAnchor(file->source, latitude, longitude, length);
}

int textScanRow(TextFile* file, float (&row)[6]) {
  if (file == nullptr) return EOF;
  return portable::scanRow(file->source, row);
}

void textClose(TextFile* file) {
  if (file == nullptr) return;
  file->bytes = nullptr;
  openFiles.giveBack(file);
}

}  // namespace kavel::platform
