// The resolver's answers built on resolveInto, the same on every platform that resolves paths as
// Windows names them: the portable one's (path_resolver.cpp, on a disk) and the memory one's.
#include <string>

#include "platform/portable/host.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::portable {

std::string resolve(std::string_view path) {
  char resolved[kPathCapacity];
  if (resolveInto(path, resolved, sizeof resolved)) return resolved;
  std::string written(path);  // too long to look up: as written
  for (char& c : written)
    if (c == '\\') c = '/';
  return written;
}

bool resolvePath(const char* path, char* out, std::size_t outSize) {
  if (path == nullptr || out == nullptr || outSize == 0) return false;
  return resolveInto(path, out, outSize);
}

}  // namespace kavel::portable
