// A listing's pattern against one entry's own name, as FindFirstFile matches it on the long name:
// "*" any run of characters, "?" one character, everything else one character without case.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_NAME_PATTERN_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_NAME_PATTERN_H

#include <string_view>

#include "platform/windows_like/ascii_case.h"

namespace kavel::portable {

// Whether the tail of a pattern, which holds no "*", matches the name's end of its length.
constexpr bool matchesEnd(std::string_view tail, std::string_view name) {
  if (name.size() < tail.size()) return false;
  const std::size_t start = name.size() - tail.size();
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (tail[i] != '?' && foldUpper(tail[i]) != foldUpper(name[start + i])) return false;
  return true;
}

constexpr bool matchesPattern(std::string_view pattern, std::string_view name) {
  // After the last "*" what is left must match the name's end: "*.dat" looks at four characters, not
  // at every place in a long name where ".dat" might begin.
  const std::size_t lastStar = pattern.rfind('*');
  if (lastStar != std::string_view::npos && pattern.find('*') == lastStar) {
    const std::string_view head = pattern.substr(0, lastStar);
    const std::string_view tail = pattern.substr(lastStar + 1);
    return name.size() >= head.size() + tail.size() && matchesEnd(head, name.substr(0, head.size())) &&
           matchesEnd(tail, name.substr(head.size()));
  }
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

// "Gauges\TUG\*.dat" as a listing takes it: the folder ("." without one, "/" for the root) and the
// pattern of the names in it.
struct ListingPattern {
  std::string_view folder;
  std::string_view names;
};

constexpr ListingPattern splitListingPattern(std::string_view written) {
  const std::size_t separator = written.find_last_of("/\\");
  if (separator == std::string_view::npos) return {".", written};
  return {separator == 0 ? std::string_view("/") : written.substr(0, separator), written.substr(separator + 1)};
}

}  // namespace kavel::portable

#endif
