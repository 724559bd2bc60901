// The profile (INI) convention as the portable platform reads it:
// - a line whose first non-blank character is "[" heads a section, named by what stands up to "]",
//   blanks around the name ignored;
// - a line whose first non-blank character is ";" is a comment, and so is any line without "=";
// - any other line is a key line: the key before the first "=", the value after it, blanks (space,
//   tab, and a carriage return at the line's end) around both ignored;
// - section and key names compare without case; where a name repeats, the first one counts;
// - lines before the first section belong to no section.
#include "platform/portable/profile_text.h"

#include "platform/portable/ascii_case.h"

namespace kavel::portable {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::size_t skipBlanks(std::string_view text, std::size_t from, std::size_t end) {
  while (from < end && isBlank(text[from])) ++from;
  return from;
}

std::size_t trimBlanks(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && isBlank(text[end - 1])) --end;
  return end;
}

enum class LineKind { Other, Section, Key };

struct Line {
  std::size_t begin;
  std::size_t end;   // before the line feed
  std::size_t next;  // start of the next line
  LineKind kind;
  std::string_view name;  // section or key
  std::size_t valueBegin;
  std::size_t valueEnd;
};

Line readLine(std::string_view text, std::size_t begin) {
  const std::size_t feed = text.find('\n', begin);
  const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
  Line line{begin, end, feed == std::string_view::npos ? text.size() : feed + 1, LineKind::Other, {}, 0, 0};
  const std::size_t first = skipBlanks(text, begin, end);
  if (first == end || text[first] == ';') return line;
  if (text[first] == '[') {
    const std::size_t close = text.substr(0, end).find(']', first + 1);
    const std::size_t nameEnd = close == std::string_view::npos ? end : close;
    const std::size_t nameBegin = skipBlanks(text, first + 1, nameEnd);
    line.kind = LineKind::Section;
    line.name = text.substr(nameBegin, trimBlanks(text, nameBegin, nameEnd) - nameBegin);
    return line;
  }
  const std::size_t equals = text.substr(0, end).find('=', first);
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::Key;
  line.name = text.substr(first, trimBlanks(text, first, equals) - first);
  line.valueBegin = skipBlanks(text, equals + 1, end);
  line.valueEnd = trimBlanks(text, line.valueBegin, end);
  return line;
}

}  // namespace

ProfileEntry findProfileEntry(std::string_view text, std::string_view section, std::string_view key) {
  ProfileEntry entry;
  std::size_t at = 0;
  while (at < text.size() && !entry.sectionFound) {
    const Line line = readLine(text, at);
    at = line.next;
    if (line.kind == LineKind::Section && equalsWithoutCase(line.name, section)) {
      entry.sectionFound = true;
      entry.insertAt = line.next;
      entry.insertNeedsLineBreak = line.next == line.end;
    }
  }
  while (entry.sectionFound && at < text.size()) {
    const Line line = readLine(text, at);
    at = line.next;
    if (line.kind == LineKind::Section) break;
    if (line.kind != LineKind::Key) continue;
    if (equalsWithoutCase(line.name, key)) {
      entry.keyFound = true;
      entry.valueBegin = line.valueBegin;
      entry.valueEnd = line.valueEnd;
      break;
    }
    entry.insertAt = line.next;
    entry.insertNeedsLineBreak = line.next == line.end;
  }
  return entry;
}

std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

std::string_view lineBreakOf(std::string_view text) {
  const std::size_t feed = text.find('\n');
  if (feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace kavel::portable
