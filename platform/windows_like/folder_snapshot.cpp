#include "platform/windows_like/folder_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/portable/host.h"
#include "platform/windows_like/ascii_case.h"

namespace kavel::portable {

namespace {
constexpr std::size_t kSnapshots = 4;
// Each snapshot's own storage: a folder of some 10,000 names of route-file length fits. A larger one
// is kept in pages taken from the system for that snapshot (never from the heap), which it keeps for
// the folders after it; the largest folder it can hold has 2^32 bytes of names.
constexpr std::size_t kFixedNameBytes = 256 * 1024;
constexpr std::size_t kFixedEntries = 16384;
constexpr std::size_t kMostNameBytes = std::size_t{1} << 32;  // the entries' 32-bit offsets reach that far
constexpr std::size_t kReadChunk = 32 * 1024;
// Each name is kept after a byte of its type as the folder gave it (DT_REG, DT_DIR, ..., DT_UNKNOWN).
constexpr std::size_t kTypeByte = 1;

// The kernel's directory record, as getdents64 hands it over.
struct DirectoryRecord {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};
}  // namespace

// Room in whole pages of the system's, for the entries and the names of a snapshot that outgrew its own.
struct Pages {
  void* start = nullptr;
  std::size_t size = 0;
};

struct FolderSnapshot {
  char folder[kPathCapacity] = {};
  struct stat identity {};
  bool inUse = false;
  bool complete = false;  // the host made every change since it was read and reported it (entryMade)
  int holders = 0;
  std::uint64_t lastUse = 0;
  std::uint32_t count = 0;
  std::size_t used = 0;  // bytes of names
  // Where the entries (offsets of names, in listing order) and the names lie: the fixed arrays below
  // from the first read on (readInto), or the pages once a folder outgrew them. Every member starts
  // as zero, so the snapshots lie in zero pages that the loader never writes: a process that lists no
  // folder touches none of their 1.3 MB.
  std::uint32_t* offsets = nullptr;
  std::size_t entryRoom = 0;
  char* names = nullptr;
  std::size_t nameRoom = 0;
  Pages entryPages;
  Pages namePages;
  std::uint32_t fixedOffsets[kFixedEntries] = {};
  char fixedNames[kFixedNameBytes] = {};
};

namespace {

constinit FolderSnapshot snapshots[kSnapshots];  // zero, not cleared at start (above)
std::uint64_t useClock = 0;
std::mutex guard;

bool sameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// At least `bytes` of room in `pages`, what they held kept; false when the system has none to give.
bool growPages(Pages& pages, std::size_t bytes, const void* keep, std::size_t kept) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size = (bytes + page - 1) / page * page;
  void* start = pages.start != nullptr ? mremap(pages.start, pages.size, size, MREMAP_MAYMOVE)
                                       : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) return false;
  if (pages.start == nullptr && kept != 0) std::memcpy(start, keep, kept);
  pages.start = start;
  pages.size = size;
  return true;
}

// Room for one more entry of `length` bytes of name (with its terminator), doubling what there is.
bool makeRoom(FolderSnapshot& snapshot, std::uint32_t count, std::size_t used, std::size_t length) {
  if (count == snapshot.entryRoom) {
    const std::size_t entries = snapshot.entryRoom * 2;
    if (!growPages(snapshot.entryPages, entries * sizeof(std::uint32_t), snapshot.offsets, count * sizeof(std::uint32_t)))
      return false;
    snapshot.offsets = static_cast<std::uint32_t*>(snapshot.entryPages.start);
    snapshot.entryRoom = snapshot.entryPages.size / sizeof(std::uint32_t);
  }
  if (used + length > snapshot.nameRoom) {
    const std::size_t bytes = std::max(snapshot.nameRoom * 2, used + length);
    if (bytes > kMostNameBytes || !growPages(snapshot.namePages, bytes, snapshot.names, used)) return false;
    snapshot.names = static_cast<char*>(snapshot.namePages.start);
    snapshot.nameRoom = std::min(snapshot.namePages.size, kMostNameBytes);
  }
  return true;
}

// Reads the folder into the snapshot; false when it cannot be read or its names find no room.
bool readInto(FolderSnapshot& snapshot, const char* folder, const struct stat& identity) {
  snapshot.inUse = false;
  if (snapshot.offsets == nullptr) {  // its first read: its own storage
    snapshot.offsets = snapshot.fixedOffsets;
    snapshot.entryRoom = kFixedEntries;
  }
  if (snapshot.names == nullptr) {
    snapshot.names = snapshot.fixedNames;
    snapshot.nameRoom = kFixedNameBytes;
  }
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
      const std::size_t length = kTypeByte + std::strlen(record->name) + 1;
      if ((count == snapshot.entryRoom || used + length > snapshot.nameRoom) &&
          !makeRoom(snapshot, count, used, length)) {
        fits = false;
        break;
      }
      snapshot.names[used] = static_cast<char>(record->type);
      std::memcpy(snapshot.names + used + kTypeByte, record->name, length - kTypeByte);
      snapshot.offsets[count++] = static_cast<std::uint32_t>(used + kTypeByte);
      used += length;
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
  snapshot.used = used;
  snapshot.inUse = true;
  snapshot.complete = false;
  return true;
}

// "/a/b/" and "/a/b" name one folder: the resolver keeps its snapshots under the one, a listing under
// the other.
bool sameFolderPath(std::string_view a, std::string_view b) {
  const auto bare = [](std::string_view path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  };
  return bare(a) == bare(b);
}

// Takes an entry the host made into the snapshot, in listing order; false when it finds no room.
bool takeIn(FolderSnapshot& snapshot, std::string_view name) {
  const auto place = [&] {
    const char* names = snapshot.names;
    const std::uint32_t* begin = snapshot.offsets;
    return static_cast<std::size_t>(std::lower_bound(begin, begin + snapshot.count, name,
                                                     [names](std::uint32_t a, std::string_view b) {
                                                       return listedBefore(names + a, b);
                                                     }) -
                                    begin);
  };
  std::size_t index = place();
  if (index != snapshot.count && std::string_view(snapshot.names + snapshot.offsets[index]) == name) return true;
  const std::size_t length = kTypeByte + name.size() + 1;
  if ((snapshot.count == snapshot.entryRoom || snapshot.used + length > snapshot.nameRoom) &&
      !makeRoom(snapshot, snapshot.count, snapshot.used, length))
    return false;
  std::uint32_t* at = snapshot.offsets + index;  // the storage may have moved
  std::uint32_t* end = snapshot.offsets + snapshot.count;
  snapshot.names[snapshot.used] = static_cast<char>(DT_UNKNOWN);  // the host said nothing of its type
  name.copy(snapshot.names + snapshot.used + kTypeByte, name.size());
  snapshot.names[snapshot.used + kTypeByte + name.size()] = '\0';
  std::copy_backward(at, end, end + 1);
  *at = static_cast<std::uint32_t>(snapshot.used + kTypeByte);
  snapshot.used += length;
  ++snapshot.count;
  return true;
}

}  // namespace

namespace {

FolderSnapshot* find(const char* folder, const std::string_view* wanted) {
  const std::lock_guard<std::mutex> lock(guard);
  struct stat identity {};
  if (std::strlen(folder) >= kPathCapacity || stat(folder, &identity) != 0) return nullptr;
  for (FolderSnapshot& snapshot : snapshots) {
    if (!snapshot.inUse || std::strcmp(snapshot.folder, folder) != 0) continue;
    const bool current = sameFolder(snapshot.identity, identity) &&
                         (wanted == nullptr || snapshot.complete || findWithoutCase(snapshot, *wanted) != nullptr);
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

bool listedAsRegularFile(const FolderSnapshot& snapshot, std::uint32_t index) {
  return index < snapshot.count && snapshot.names[snapshot.offsets[index] - kTypeByte] == static_cast<char>(DT_REG);
}

bool sameFolder(const struct stat& now, const FolderSnapshot& snapshot) {
  return snapshot.inUse && sameFolder(now, snapshot.identity);
}

const char* findWithoutCase(const FolderSnapshot& snapshot, std::string_view name) {
  // Sorted by the fold first: the first of the equal folds is the first in byte order.
  const char* names = snapshot.names;
  const std::uint32_t* end = snapshot.offsets + snapshot.count;
  const std::uint32_t* begin = snapshot.offsets;
  const std::uint32_t* at = std::lower_bound(begin, end, name, [names](std::uint32_t a, std::string_view b) {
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

void entryMade(const char* resolvedPath) {
  if (resolvedPath == nullptr) return;
  char absolute[kPathCapacity];
  const std::string_view path(resolvedPath);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The folder as the resolver names it when it looks for the entry: with its final "/".
  if (name.empty() || name.size() >= kEntryNameCapacity ||
      !absolutePath(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1), absolute))
    return;
  const std::lock_guard<std::mutex> lock(guard);
  struct stat identity {};
  const bool known = stat(absolute, &identity) == 0;
  for (FolderSnapshot& snapshot : snapshots) {
    if (!snapshot.inUse || !sameFolderPath(snapshot.folder, absolute)) continue;
    if (!known || snapshot.holders != 0 || !takeIn(snapshot, name)) {
      snapshot.inUse = snapshot.holders != 0;  // a listing still walks it: it stays, apart
      snapshot.folder[0] = '\0';
      continue;
    }
    snapshot.identity = identity;
    snapshot.complete = true;
  }
}

void entriesMadeDone() {
  const std::lock_guard<std::mutex> lock(guard);
  for (FolderSnapshot& snapshot : snapshots) snapshot.complete = false;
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
