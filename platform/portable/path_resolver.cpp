// Windows paths on a case-sensitive file system. "Gauges\TUG\a.dat" names the same file as
// "gauges/tug/A.DAT": each component is looked for in its folder without regard to case. Where a
// folder holds two entries that differ only in case, the first in byte order is taken ("Gauges"
// before "gauges"), whatever the path spells, so the choice never depends on the folder's order.
// A component that does not exist, and everything after it, is kept as written, so a file that is
// about to be created gets the name its caller gave. Relative paths stay relative: the current
// directory is the simulator's main folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/portable/path_resolver.h"

#include "platform/portable/ascii_case.h"
#include "platform/portable/host.h"

namespace kavel::portable {
namespace {

// A folder's entries by their upper-case fold, each the first in byte order of its spelling. Kept for
// the few folders read last, so that opening each of a thousand route files does not read their folder
// a thousand times; a folder that changed since (its identity or times) is read again, and so is one
// that lacks the name asked for, which may have been made since within the same tick of the clock.
struct FolderEntries {
  std::string folder;  // absolute
  struct stat identity {};
  std::unordered_map<std::string, std::string> byFold;
};

constexpr std::size_t kFoldersKept = 4;

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = foldUpper(c);
  return out;
}

bool sameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool readFolder(const std::string& folder, FolderEntries& entries) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  entries.byFold.clear();
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    std::string& best = entries.byFold[folded(name)];
    if (best.empty() || name.compare(best) < 0) best.assign(name);
  }
  closedir(dir);
  return true;
}

// The current directory, for the cache's names of relative folders; empty when it cannot be had.
std::string currentFolder() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) == nullptr ? std::string() : std::string(cwd);
}

// The entry of folder that matches component without case, or an empty string. `base` is the current
// directory, which a relative folder lies in.
std::string findEntry(const std::string& base, const std::string& folder, std::string_view component) {
  static std::mutex guard;
  static std::deque<FolderEntries> kept;  // most recent first
  const std::lock_guard<std::mutex> lock(guard);
  const bool absoluteAlready = !folder.empty() && folder[0] == '/';
  if (!absoluteAlready && base.empty()) return {};
  const std::string absolute = absoluteAlready ? folder : folder.empty() ? base : base + "/" + folder;
  struct stat identity {};
  if (stat(absolute.c_str(), &identity) != 0) return {};
  const std::string key = folded(component);

  auto cached = std::find_if(kept.begin(), kept.end(), [&](const FolderEntries& e) { return e.folder == absolute; });
  if (cached != kept.end() && sameFolder(cached->identity, identity)) {
    const auto found = cached->byFold.find(key);
    if (found != cached->byFold.end()) return found->second;
  }
  if (cached != kept.end()) kept.erase(cached);
  FolderEntries fresh;
  fresh.folder = absolute;
  fresh.identity = identity;
  if (!readFolder(absolute, fresh)) return {};
  const auto found = fresh.byFold.find(key);
  std::string result = found == fresh.byFold.end() ? std::string() : found->second;
  kept.push_front(std::move(fresh));
  if (kept.size() > kFoldersKept) kept.pop_back();
  return result;
}

bool isDotOrEmpty(std::string_view component) { return component.empty() || component == "." || component == ".."; }

}  // namespace

std::string resolve(std::string_view path) {
  std::string written(path);
  for (char& c : written)
    if (c == '\\') c = '/';

  const std::string base = !written.empty() && written[0] == '/' ? std::string() : currentFolder();
  std::string resolved;
  bool searching = true;  // false once a component was not found: the rest cannot exist either
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = written.find('/', start);
    const std::size_t end = slash == std::string::npos ? written.size() : slash;
    const std::string_view component(written.data() + start, end - start);
    if (isDotOrEmpty(component) || !searching) {
      resolved.append(component);
    } else {
      const std::string found = findEntry(base, resolved, component);
      if (found.empty()) {
        searching = false;
        resolved.append(component);
      } else {
        resolved.append(found);
      }
    }
    if (slash == std::string::npos) break;
    resolved.push_back('/');
    start = slash + 1;
  }
  return resolved;
}

bool resolvePath(const char* path, char* out, std::size_t outSize) {
  if (path == nullptr || out == nullptr || outSize == 0) return false;
  const std::string resolved = resolve(path);
  if (resolved.size() + 1 > outSize) return false;
  resolved.copy(out, resolved.size());
  out[resolved.size()] = '\0';
  return true;
}

}  // namespace kavel::portable
