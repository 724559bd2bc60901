// A listing's pattern against one entry's own name, as FindFirstFile matches it on the long name:
// "*" any run of characters, "?" one character, everything else one character without case.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_NAME_PATTERN_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_NAME_PATTERN_H

#include <string_view>

#include "platform/windows_like/ascii_case.h"

namespace kavel::portable {

constexpr bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;  // pattern position after the last "*"
  std::size_t starName = 0;                     // name position that "*" has swallowed up to
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = ++p;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || foldUpper(pattern[p]) == foldUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace kavel::portable

#endif
