// The profile (INI) convention as the portable platform reads it:
// - a line ends with a line feed, or with a carriage return that no line feed follows (files from
//   old Macintosh editors), so that every key of such a file reads and is written in its own line;
// - a line whose first non-blank character is "[" heads a section, named by what stands up to "]",
//   blanks around the name ignored;
// - a line whose first non-blank character is ";" is a comment, and so is any line without "=";
// - any other line is a key line: the key before the first "=", the value after it, blanks (space,
//   tab, and a carriage return at the line's end) around both ignored; the value ends before that
//   carriage return, so that a write into an empty value keeps the line break whole;
// - a value in matching double or single quotes is read without them, as Windows reads it;
// - section and key names compare without case; where a name repeats, the first one counts;
// - lines before the first section belong to no section;
// - a UTF-8 byte order mark at the start of the file is not part of the first line (Windows skips it,
//   and editors on Windows may write one).
#include "platform/windows_like/profile_text.h"

#include "platform/windows_like/ascii_case.h"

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

// Where the line that starts at `begin` ends: its line feed, its lone carriage return, or the end.
std::size_t lineEnd(std::string_view text, std::size_t begin) {
  std::size_t at = text.find_first_of("\r\n", begin);
  while (at != std::string_view::npos && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
    at = text.find_first_of("\r\n", at + 1);
  return at == std::string_view::npos ? text.size() : at;
}

Line readLine(std::string_view text, std::size_t begin) {
  const std::size_t end = lineEnd(text, begin);
  Line line{begin, end, end == text.size() ? end : end + 1, LineKind::Other, {}, 0, 0};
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
  const std::size_t contentEnd = end > equals + 1 && text[end - 1] == '\r' ? end - 1 : end;
  line.valueBegin = skipBlanks(text, equals + 1, contentEnd);
  line.valueEnd = trimBlanks(text, line.valueBegin, contentEnd);
  return line;
}

}  // namespace

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

ProfileEntry findProfileEntry(std::string_view text, std::string_view section, std::string_view key) {
  ProfileEntry entry;
  std::size_t at = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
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
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string_view lineBreakOf(std::string_view text) {
  const std::size_t end = lineEnd(text, 0);
  if (end == text.size()) return "\n";
  if (text[end] == '\r') return "\r";
  if (end > 0 && text[end - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace kavel::portable
