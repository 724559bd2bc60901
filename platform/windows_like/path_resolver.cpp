// Windows paths on a case-sensitive file system. "Gauges\TUG\a.dat" names the same file as
// "gauges/tug/A.DAT": each component is looked for in its folder without regard to case. Where a
// folder holds two entries that differ only in case, the first in byte order is taken ("Gauges"
// before "gauges"), whatever the path spells, so the choice never depends on the folder's order.
// A component that does not exist, and everything after it, is kept as written, so a file that is
// about to be created gets the name its caller gave. Relative paths stay relative: the current
// directory is the simulator's main folder.
#include "platform/windows_like/path_resolver.h"

#include <unistd.h>

#include <cstring>

#include "platform/portable/host.h"
#include "platform/windows_like/ascii_case.h"
#include "platform/windows_like/folder_snapshot.h"

namespace kavel::portable {
namespace {

bool isDotOrEmpty(std::string_view component) { return component.empty() || component == "." || component == ".."; }

// The current folder, asked for once for all the components of a path.
class CurrentFolder {
 public:
  bool get(std::string_view& out) {
    if (!asked_) {
      asked_ = true;
      known_ = getcwd(path_, sizeof path_) != nullptr;
    }
    out = path_;
    return known_;
  }

 private:
  char path_[kPathCapacity] = {};
  bool asked_ = false;
  bool known_ = false;
};

// The entry of folder (the path resolved so far) that matches component without case, into found.
bool findEntry(std::string_view folder, std::string_view component, CurrentFolder& current,
               char (&found)[kEntryNameCapacity]) {
  char absolute[kPathCapacity];
  std::string_view base;
  if ((folder.empty() || folder[0] != '/') && !current.get(base)) return false;
  if (!absolutePathFrom(base, folder, absolute)) return false;
  const char* entry = nullptr;
  if (const FolderSnapshot* kept = folderSnapshot(absolute)) entry = findWithoutCase(*kept, component);
  if (entry == nullptr) {
    if (const FolderSnapshot* fresh = folderSnapshotWith(absolute, component)) {
      entry = findWithoutCase(*fresh, component);
    } else {
      return scanWithoutCase(absolute, component, found);  // too large to keep, or unreadable
    }
  }
  if (entry == nullptr || std::strlen(entry) >= kEntryNameCapacity) return false;
  std::strcpy(found, entry);
  return true;
}

}  // namespace

bool resolveInto(std::string_view path, char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  char written[kPathCapacity];
  if (path.size() + 1 > sizeof written) return false;
  for (std::size_t i = 0; i < path.size(); ++i) written[i] = path[i] == '\\' ? '/' : path[i];
  const std::string_view all(written, path.size());

  std::size_t length = 0;  // of the resolved path in out
  auto append = [&](std::string_view part) {
    if (length + part.size() + 1 > outSize) return false;
    std::memcpy(out + length, part.data(), part.size());
    length += part.size();
    out[length] = '\0';
    return true;
  };
  out[0] = '\0';
  bool searching = true;  // false once a component was not found: the rest cannot exist either
  CurrentFolder current;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = all.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? all.size() : slash;
    const std::string_view component = all.substr(start, end - start);
    char found[kEntryNameCapacity];
    if (isDotOrEmpty(component) || !searching) {
      if (!append(component)) return false;
    } else if (findEntry(std::string_view(out, length), component, current, found)) {
      if (!append(found)) return false;
    } else {
      searching = false;
      if (!append(component)) return false;
    }
    if (slash == std::string_view::npos) break;
    if (!append("/")) return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace kavel::portable
