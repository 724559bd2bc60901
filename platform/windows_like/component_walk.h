// The walk both resolvers take through a Windows path (path_resolver.cpp on a disk, memory/resolver.cpp
// over the memory files): "\" read as "/", each component looked for without case in the folder the
// path has reached so far, and written as that folder spells it; ".", ".." and empty components kept
// as they stand. Once a component is not found, it and everything after it stay as written, since
// nothing below a missing entry can exist. Each resolver brings its own search of a folder.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_COMPONENT_WALK_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_COMPONENT_WALK_H

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/windows_like/folder_snapshot.h"

namespace kavel::portable {

inline bool isDotOrEmpty(std::string_view component) {
  return component.empty() || component == "." || component == "..";
}

// The resolved path into out (at most outSize bytes with its end), without heap memory; false when it
// does not fit. findEntry(folder, component, found) finds the entry of folder (the path resolved so
// far with its last "/", or empty for the current folder) that equals component without case, into
// found.
template <typename FindEntry>
bool walkComponents(std::string_view path, char* out, std::size_t outSize, FindEntry&& findEntry) {
  if (out == nullptr || outSize == 0 || path.size() + 1 > kPathCapacity) return false;
  std::size_t length = 0;  // of the resolved path in out
  const auto append = [&](std::string_view part) {
    if (length + part.size() + 1 > outSize) return false;
    std::memcpy(out + length, part.data(), part.size());
    length += part.size();
    out[length] = '\0';
    return true;
  };
  out[0] = '\0';
  bool searching = true;  // false once a component was not found
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find_first_of("/\\", start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view component = path.substr(start, end - start);
    char found[kEntryNameCapacity];
    if (isDotOrEmpty(component) || !searching) {
      if (!append(component)) return false;
    } else if (findEntry(std::string_view(out, length), component, found)) {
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

#endif
