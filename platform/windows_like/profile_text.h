// Where a key of a profile (INI) file lies in its text, for the portable profile reader and writer.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_PROFILE_TEXT_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_PROFILE_TEXT_H

#include <cstddef>
#include <string_view>

namespace kavel::portable {

struct ProfileEntry {
  bool sectionFound = false;
  // Where a new key of the section goes: just past the last key line of the section (its line
  // break included), or past the header line when the section holds no key.
  std::size_t insertAt = 0;
  bool insertNeedsLineBreak = false;  // that line is the last of the file and has no line break
  bool keyFound = false;
  std::size_t valueBegin = 0;  // the value as written, blanks around it excluded, quotes included
  std::size_t valueEnd = 0;
};

// The first section of that name (without case) and, in it, the first key of that name.
ProfileEntry findProfileEntry(std::string_view text, std::string_view section, std::string_view key);

// The value as a reader sees it: a value in matching double or single quotes loses them.
std::string_view unquoted(std::string_view value);

// How the file's first line ends: "\r\n", a lone "\r", or "\n" (also for a file of one line).
std::string_view lineBreakOf(std::string_view text);

}  // namespace kavel::portable

#endif
