#include "platform/windows_like/folder_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/windows_like/ascii_case.h"

namespace kavel::portable {

namespace {
constexpr std::size_t kSnapshots = 4;
constexpr std::size_t kNameBytes = 256 * 1024;  // some 10,000 names of route-file length
constexpr std::uint32_t kMostEntries = 16384;
constexpr std::size_t kReadChunk = 32 * 1024;

// The kernel's directory record, as getdents64 hands it over.
struct DirectoryRecord {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};
}  // namespace

struct FolderSnapshot {
  char folder[kPathCapacity] = {};
  struct stat identity {};
  bool inUse = false;
  int holders = 0;
  std::uint64_t lastUse = 0;
  std::uint32_t count = 0;
  std::uint32_t offsets[kMostEntries] = {};
  char names[kNameBytes] = {};
};

namespace {

FolderSnapshot snapshots[kSnapshots];
std::uint64_t useClock = 0;
std::mutex guard;

bool sameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the folder into the snapshot; false when it cannot be read or does not fit.
bool readInto(FolderSnapshot& snapshot, const char* folder, const struct stat& identity) {
  snapshot.inUse = false;
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char chunk[kReadChunk];
  std::size_t used = 0;
  std::uint32_t count = 0;
  bool fits = true;
  while (fits) {
    const long got = ::syscall(SYS_getdents64, fd, chunk, sizeof chunk);
    if (got <= 0) break;
    for (long at = 0; at < got && fits;) {
      const auto* record = reinterpret_cast<const DirectoryRecord*>(chunk + at);
      const std::size_t length = std::strlen(record->name);
      if (count == kMostEntries || used + length + 1 > kNameBytes) {
        fits = false;
        break;
      }
      std::memcpy(snapshot.names + used, record->name, length + 1);
      snapshot.offsets[count++] = static_cast<std::uint32_t>(used);
      used += length + 1;
      at += record->length;
    }
  }
  ::close(fd);
  if (!fits) return false;
  const char* names = snapshot.names;
  std::sort(snapshot.offsets, snapshot.offsets + count,
            [names](std::uint32_t a, std::uint32_t b) { return listedBefore(names + a, names + b); });
  std::strncpy(snapshot.folder, folder, kPathCapacity - 1);
  snapshot.identity = identity;
  snapshot.count = count;
  snapshot.inUse = true;
  return true;
}

FolderSnapshot* find(const char* folder, const std::string_view* wanted) {
  const std::lock_guard<std::mutex> lock(guard);
  struct stat identity {};
  if (std::strlen(folder) >= kPathCapacity || stat(folder, &identity) != 0) return nullptr;
  for (FolderSnapshot& snapshot : snapshots) {
    if (!snapshot.inUse || std::strcmp(snapshot.folder, folder) != 0) continue;
    const bool current = sameFolder(snapshot.identity, identity) &&
                         (wanted == nullptr || findWithoutCase(snapshot, *wanted) != nullptr);
    if (current) {
      snapshot.lastUse = ++useClock;
      return &snapshot;
    }
    if (snapshot.holders == 0) {
      if (!readInto(snapshot, folder, identity)) return nullptr;
      snapshot.lastUse = ++useClock;
      return &snapshot;
    }
    snapshot.folder[0] = '\0';  // a listing still walks it; the next one gets a fresh snapshot
  }
  // A free slot, else the one used longest ago that no listing holds.
  FolderSnapshot* oldest = nullptr;
  for (FolderSnapshot& snapshot : snapshots) {
    if (snapshot.holders != 0) continue;
    if (!snapshot.inUse || snapshot.folder[0] == '\0') {
      oldest = &snapshot;
      break;
    }
    if (oldest == nullptr || snapshot.lastUse < oldest->lastUse) oldest = &snapshot;
  }
  if (oldest == nullptr || !readInto(*oldest, folder, identity)) return nullptr;
  oldest->lastUse = ++useClock;
  return oldest;
}

}  // namespace

FolderSnapshot* folderSnapshot(const char* absoluteFolder) { return find(absoluteFolder, nullptr); }

FolderSnapshot* folderSnapshotWith(const char* absoluteFolder, std::string_view name) {
  return find(absoluteFolder, &name);
}

std::uint32_t entryCount(const FolderSnapshot& snapshot) { return snapshot.count; }

const char* entryName(const FolderSnapshot& snapshot, std::uint32_t index) {
  return index < snapshot.count ? snapshot.names + snapshot.offsets[index] : nullptr;
}

bool sameFolder(const struct stat& now, const FolderSnapshot& snapshot) {
  return snapshot.inUse && sameFolder(now, snapshot.identity);
}

const char* findWithoutCase(const FolderSnapshot& snapshot, std::string_view name) {
  // Sorted by the fold first: the first of the equal folds is the first in byte order.
  const char* names = snapshot.names;
  const std::uint32_t* end = snapshot.offsets + snapshot.count;
  const std::uint32_t* at = std::lower_bound(snapshot.offsets, end, name, [names](std::uint32_t a, std::string_view b) {
    return compareWithoutCase(names + a, b) < 0;
  });
  if (at == end || compareWithoutCase(names + *at, name) != 0) return nullptr;
  return names + *at;
}

bool scanWithoutCase(const char* folder, std::string_view name, char (&found)[kEntryNameCapacity]) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(8) char chunk[kReadChunk];
  bool any = false;
  while (true) {
    const long got = ::syscall(SYS_getdents64, fd, chunk, sizeof chunk);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* record = reinterpret_cast<const DirectoryRecord*>(chunk + at);
      at += record->length;
      const std::string_view entry(record->name);
      if (!equalsWithoutCase(entry, name) || entry.size() >= kEntryNameCapacity) continue;
      if (!any || entry.compare(found) < 0) {
        entry.copy(found, entry.size());
        found[entry.size()] = '\0';
        any = true;
      }
    }
  }
  ::close(fd);
  return any;
}

void hold(FolderSnapshot& snapshot) {
  const std::lock_guard<std::mutex> lock(guard);
  ++snapshot.holders;
}

void release(FolderSnapshot& snapshot) {
  const std::lock_guard<std::mutex> lock(guard);
  if (snapshot.holders > 0) --snapshot.holders;
}

bool absolutePath(std::string_view path, char (&out)[kPathCapacity]) {
  if (path.empty() || path[0] != '/') {
    char current[kPathCapacity];
    if (getcwd(current, kPathCapacity) == nullptr) return false;
    return absolutePathFrom(current, path, out);
  }
  return absolutePathFrom({}, path, out);
}

bool absolutePathFrom(std::string_view current, std::string_view path, char (&out)[kPathCapacity]) {
  std::size_t length = 0;
  if (path.empty() || path[0] != '/') {
    if (current.size() + 1 > kPathCapacity) return false;
    std::memcpy(out, current.data(), current.size());
    length = current.size();
    if (!path.empty() && path != ".") {
      if (length + 1 + path.size() + 1 > kPathCapacity) return false;
      if (length == 0 || out[length - 1] != '/') out[length++] = '/';
      std::memcpy(out + length, path.data(), path.size());
      length += path.size();
    }
  } else {
    if (path.size() + 1 > kPathCapacity) return false;
    std::memcpy(out, path.data(), path.size());
    length = path.size();
  }
  out[length] = '\0';
  return true;
}

}  // namespace kavel::portable
