// Case-blind comparison of file, section and key names as Windows makes it for the names this
// cockpit uses: ASCII letters only, folded to upper case (so "_" sorts after "Z" and after "z").
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_ASCII_CASE_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_ASCII_CASE_H

#include <cstring>
#include <string_view>

namespace kavel::portable {

constexpr char foldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool equalsWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldUpper(a[i]) != foldUpper(b[i])) return false;
  return true;
}

// Negative, zero or positive, comparing the upper-case folds byte by byte as unsigned values.
constexpr int compareWithoutCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(foldUpper(a[i]));
    const auto y = static_cast<unsigned char>(foldUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// The order a listing returns names in: without case, and where two names differ only in case, by
// their bytes, so the order never depends on the order the folder holds them in.
inline bool listedBefore(std::string_view a, std::string_view b) {
  const int folded = compareWithoutCase(a, b);
  if (folded != 0) return folded < 0;
  return a.compare(b) < 0;
}

}  // namespace kavel::portable

#endif
