// The portable platform's resolver rules over the memory files: "Gauges\TUG\a.dat" names the file
// "gauges/tug/A.DAT"; each component is found in its folder without case, the first in byte order where
// two differ only in case, except the name a listing has just returned, which is that very entry
// (listed_entry.h); a component that does not exist, and all after it, stays as written.
#include "platform/memory/listed_entry.h"
#include "platform/memory/memory_files.h"
#include "platform/portable/host.h"
#include "platform/windows_like/component_walk.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::portable {

bool resolveInto(std::string_view path, char* out, std::size_t outSize) {
  return walkComponents(path, out, outSize,
                        [](std::string_view folder, std::string_view component, char (&found)[kEntryNameCapacity]) {
                          if (component.size() < sizeof found && memory::justListed(folder, component)) {
                            component.copy(found, component.size());
                            found[component.size()] = '\0';
                            return true;
                          }
                          return memory::findWithoutCase(folder, component, found, sizeof found);
                        });
}

// Memory has no disk to flush to: every replacement is whole at once.
void setDurableWrites(bool) {}

// Memory folders are looked in directly, with no listing kept that could grow old: nothing to take in.
void entryMade(const char*) {}
void entriesMadeDone() {}

}  // namespace kavel::portable
