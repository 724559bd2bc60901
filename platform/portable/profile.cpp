// The profile (INI) functions of the portable platform, standing in for GetPrivateProfileStringA and
// WritePrivateProfileStringA. The convention they read is in windows_like/profile_text.cpp. A write changes
// only what it must: the value of an existing key (its spelling and every other byte of the file stay), or
// one new key line directly after the last key line of its section, or a new section at the end of the file;
// and it replaces the file atomically. A write into a missing folder, or one whose text would break the line
// structure, does nothing.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/windows_like/path_resolver.h"
#include "platform/windows_like/profile_text.h"
#include "platform/windows_like/whole_file.h"

namespace kavel::platform {
namespace {

void copyBounded(std::string_view text, char* buffer, std::uint32_t bufferSize) {
  const std::size_t length = text.size() < bufferSize - 1u ? text.size() : bufferSize - 1u;
  text.copy(buffer, length);
  buffer[length] = '\0';
}

// A line break inside any of them would add lines of its own; "=" ends a key and "]" a section.
bool keepsLineStructure(std::string_view section, std::string_view key, std::string_view text) {
  constexpr std::string_view kBreaks = "\r\n";
  return section.find_first_of(kBreaks) == std::string_view::npos && section.find(']') == std::string_view::npos &&
         key.find_first_of(kBreaks) == std::string_view::npos && key.find('=') == std::string_view::npos &&
         text.find_first_of(kBreaks) == std::string_view::npos;
}

// The file of a profile path as it lies on disk, found through the resolver once for the path and
// the current folder: the start hook reads the state file 58 times, the end hook writes it 54 times.
// A later call opens that spelling straight away; where it is missing, the path is resolved again.
class StateFile {
 public:
  // The file's content and status (status: null when there is none). False when it cannot be read.
  bool read(const char* path, std::string& content, const struct stat*& status) {
    const std::string current = portable::currentFolder();
    const bool known = path == given_ && current == current_;
    if (!known) resolveFor(path, current);
    portable::ReadResult result = portable::readWholeFile(resolved_, content, &status_, &link_);
    if (result == portable::ReadResult::Missing && known) {
      resolveFor(path, current);  // renamed, or made anew under another spelling
      result = portable::readWholeFile(resolved_, content, &status_, &link_);
    }
    status = result == portable::ReadResult::Read ? &status_ : nullptr;
    if (result == portable::ReadResult::Missing) content.clear();
    return result != portable::ReadResult::Failed;
  }
  const std::string& resolved() const { return resolved_; }
  bool link() const { return link_; }  // the path, as last read, is a symbolic link
  const std::string& current() const { return current_; }

 private:
  void resolveFor(const char* path, const std::string& current) {
    given_ = path;
    current_ = current;
    resolved_ = portable::resolve(path);
  }

  std::string given_;
  std::string current_;
  std::string resolved_;
  struct stat status_ {};
  bool link_ = false;
};

StateFile& stateFile() {
  static StateFile file;
  return file;
}

}  // namespace

void profileRead(const char* section, const char* key, const char* defaultText, char* buffer,
                 std::uint32_t bufferSize, const char* path) {
  if (buffer == nullptr || bufferSize == 0) return;
  const std::string_view fallback = defaultText == nullptr ? std::string_view() : std::string_view(defaultText);
  copyBounded(fallback, buffer, bufferSize);
  if (section == nullptr || key == nullptr || path == nullptr) return;

  std::string content;
  const struct stat* status = nullptr;
  if (!stateFile().read(path, content, status) || status == nullptr) return;
  const portable::ProfileEntry entry = portable::findProfileEntry(content, section, key);
  if (!entry.keyFound) return;
  const std::string_view value(content.data() + entry.valueBegin, entry.valueEnd - entry.valueBegin);
  copyBounded(portable::unquoted(value), buffer, bufferSize);
}

void profileWrite(const char* section, const char* key, const char* text, const char* path) {
  if (section == nullptr || key == nullptr || text == nullptr || path == nullptr) return;
  if (!keepsLineStructure(section, key, text)) return;

  StateFile& file = stateFile();
  std::string content;
  const struct stat* status = nullptr;
  if (!file.read(path, content, status)) return;
  std::string updated = content;

  const portable::ProfileEntry entry = portable::findProfileEntry(content, section, key);
  const std::string_view lineBreak = portable::lineBreakOf(content);
  if (entry.keyFound) {
    updated.replace(entry.valueBegin, entry.valueEnd - entry.valueBegin, text);
  } else if (entry.sectionFound) {
    std::string line = entry.insertNeedsLineBreak ? std::string(lineBreak) : std::string();
    // A lone carriage return just before a line feed would join the two into one line break and
    // swallow the blank line that follows.
    const bool joinsNextLine = lineBreak == "\r" && entry.insertAt < updated.size() && updated[entry.insertAt] == '\n';
    line.append(key).append("=").append(text).append(joinsNextLine ? std::string_view("\r\n") : lineBreak);
    updated.insert(entry.insertAt, line);
  } else {
    if (!updated.empty() && updated.back() != '\n' && updated.back() != '\r') updated.append(lineBreak);
    updated.append("[").append(section).append("]").append(lineBreak);
    updated.append(key).append("=").append(text).append(lineBreak);
  }

  // The file already says exactly this: leave it alone.
  if (updated == content) return;
  portable::replaceFile(file.resolved(), updated, status, file.current(), file.link());
}

}  // namespace kavel::platform
