// Windows paths on a case-sensitive file system. "Gauges\TUG\a.dat" names the same file as
// "gauges/tug/A.DAT": each component is looked for in its folder without regard to case. Where a
// folder holds two entries that differ only in case, the first in byte order is taken ("Gauges"
// before "gauges"), whatever the path spells, so the choice never depends on the folder's order.
// A component that does not exist, and everything after it, is kept as written, so a file that is
// about to be created gets the name its caller gave. Relative paths stay relative: the current
// directory is the simulator's main folder.
#include <dirent.h>

#include "platform/portable/path_resolver.h"

#include "platform/portable/ascii_case.h"
#include "platform/portable/host.h"

namespace kavel::portable {
namespace {

// The entry of folder that matches component without case, or an empty string.
std::string findEntry(const std::string& folder, std::string_view component) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!equalsWithoutCase(name, component)) continue;
    if (best.empty() || name.compare(best) < 0) best.assign(name);
  }
  closedir(dir);
  return best;
}

bool isDotOrEmpty(std::string_view component) { return component.empty() || component == "." || component == ".."; }

}  // namespace

std::string resolve(std::string_view path) {
  std::string written(path);
  for (char& c : written)
    if (c == '\\') c = '/';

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
      const std::string found = findEntry(resolved, component);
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
