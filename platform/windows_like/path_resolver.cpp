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
#include "platform/windows_like/component_walk.h"
#include "platform/windows_like/folder_snapshot.h"

namespace kavel::portable {
namespace {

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
  CurrentFolder current;
  return walkComponents(path, out, outSize,
                        [&current](std::string_view folder, std::string_view component,
                                   char (&found)[kEntryNameCapacity]) {
                          return findEntry(folder, component, current, found);
                        });
}

}  // namespace kavel::portable
