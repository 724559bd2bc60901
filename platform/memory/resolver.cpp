// The portable platform's resolver rules over the memory files: "Gauges\TUG\a.dat" names the file
// "gauges/tug/A.DAT"; each component is found in its folder without case, the first in byte order where
// two differ only in case; a component that does not exist, and all after it, stays as written.
#include <cstring>

#include "platform/memory/memory_files.h"
#include "platform/portable/host.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::portable {

bool resolveInto(std::string_view path, char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0 || path.size() + 1 > kPathCapacity) return false;
  std::size_t length = 0;
  const auto append = [&](std::string_view part) {
    if (length + part.size() + 1 > outSize) return false;
    std::memcpy(out + length, part.data(), part.size());
    length += part.size();
    out[length] = '\0';
    return true;
  };
  out[0] = '\0';
  bool searching = true;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find_first_of("/\\", start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view component = path.substr(start, end - start);
    char found[kEntryNameCapacity];
    const bool plain = !component.empty() && component != "." && component != "..";
    if (plain && searching &&
        memory::findWithoutCase(std::string_view(out, length), component, found, sizeof found)) {
      if (!append(found)) return false;
    } else {
      searching = searching && !plain;
      if (!append(component)) return false;
    }
    if (slash == std::string_view::npos) break;
    if (!append("/")) return false;
    start = slash + 1;
  }
  return true;
}

// Memory has no disk to flush to: every replacement is whole at once.
void setDurableWrites(bool) {}

// Memory folders are looked in directly, with no listing kept that could grow old: nothing to take in.
void entryMade(const char*) {}
void entriesMadeDone() {}

}  // namespace kavel::portable
