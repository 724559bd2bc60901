// A second, independent reading of the profile (INI) convention, for the fuzz targets to check the
// platform's reader and writer against: the file cut into lines first, each line then classified on
// its own. It shares no code with the platform's reader.
#ifndef KAVEL_TESTS_FUZZ_PROFILE_MODEL_H
#define KAVEL_TESTS_FUZZ_PROFILE_MODEL_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::fuzz {

struct ModelLine {
  enum class Kind { Other, Section, Key };
  std::size_t begin = 0;
  std::size_t end = 0;   // before its line break
  std::size_t next = 0;  // after it
  Kind kind = Kind::Other;
  std::string name;
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
};

inline bool modelBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

inline bool modelSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

inline std::string modelTrimmed(std::string_view text) {
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && modelBlank(text[from])) ++from;
  while (to > from && modelBlank(text[to - 1])) --to;
  return std::string(text.substr(from, to - from));
}

// Lines end at a line feed, or at a carriage return that no line feed follows; a byte order mark
// at the start is not part of the first line.
inline std::vector<ModelLine> modelLines(std::string_view text) {
  std::vector<ModelLine> lines;
  std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (start < text.size()) {
    ModelLine line;
    line.begin = start;
    std::size_t i = start;
    while (i < text.size() && text[i] != '\n' && !(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++i;
    line.end = i;
    line.next = i < text.size() ? i + 1 : i;
    const std::string_view body = text.substr(line.begin, line.end - line.begin);
    std::size_t first = 0;
    while (first < body.size() && modelBlank(body[first])) ++first;
    if (first < body.size() && body[first] == '[') {
      const std::size_t close = body.find(']', first + 1);
      line.kind = ModelLine::Kind::Section;
      line.name = modelTrimmed(body.substr(first + 1, (close == std::string_view::npos ? body.size() : close) - first - 1));
    } else if (first < body.size() && body[first] != ';' && body.find('=', first) != std::string_view::npos) {
      const std::size_t equals = body.find('=', first);
      line.kind = ModelLine::Kind::Key;
      line.name = modelTrimmed(body.substr(first, equals - first));
      // A carriage return ending the line (before its line feed) is no part of the value.
      std::size_t valueEnd = body.size();
      if (valueEnd > equals + 1 && body[valueEnd - 1] == '\r') --valueEnd;
      std::size_t valueBegin = equals + 1;
      while (valueBegin < valueEnd && modelBlank(body[valueBegin])) ++valueBegin;
      while (valueEnd > valueBegin && modelBlank(body[valueEnd - 1])) --valueEnd;
      line.valueBegin = line.begin + valueBegin;
      line.valueEnd = line.begin + valueEnd;
    }
    lines.push_back(std::move(line));
    start = lines.back().next;
  }
  return lines;
}

// The first section of that name and, within it (up to the next section line), the first key.
struct ModelEntry {
  int section = -1;  // line indices
  int key = -1;
  int lastKey = -1;  // the section's last key line before the next section
};

inline ModelEntry modelFind(const std::vector<ModelLine>& lines, std::string_view section, std::string_view key) {
  ModelEntry entry;
  for (std::size_t i = 0; i < lines.size() && entry.section < 0; ++i)
    if (lines[i].kind == ModelLine::Kind::Section && modelSameName(lines[i].name, section)) entry.section = static_cast<int>(i);
  if (entry.section < 0) return entry;
  for (std::size_t i = static_cast<std::size_t>(entry.section) + 1; i < lines.size(); ++i) {
    if (lines[i].kind == ModelLine::Kind::Section) break;
    if (lines[i].kind != ModelLine::Kind::Key) continue;
    if (modelSameName(lines[i].name, key)) {
      entry.key = static_cast<int>(i);
      break;
    }
    entry.lastKey = static_cast<int>(i);
  }
  return entry;
}

// What a reader gets: the value without matching quotes around it, or the default.
inline std::string modelRead(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view fallback) {
  const std::vector<ModelLine> lines = modelLines(text);
  const ModelEntry entry = modelFind(lines, section, key);
  if (entry.key < 0) return std::string(fallback);
  const ModelLine& line = lines[static_cast<std::size_t>(entry.key)];
  std::string value(text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// The file after a write of [section] key=value: its new bytes, or nothing when the write leaves
// it alone (a name or value that would break the line structure, or no change at all).
inline std::optional<std::string> modelWrite(std::string_view text, std::string_view section, std::string_view key,
                                             std::string_view value) {
  const auto breaks = [](std::string_view s) { return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos; };
  if (breaks(section) || breaks(key) || breaks(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos)
    return std::nullopt;
  const std::vector<ModelLine> lines = modelLines(text);
  std::string lineBreak = "\n";
  if (!lines.empty() && lines[0].next > lines[0].end) {
    if (text[lines[0].end] == '\r') lineBreak = "\r";
    else if (lines[0].end > 0 && text[lines[0].end - 1] == '\r') lineBreak = "\r\n";
  }
  const ModelEntry entry = modelFind(lines, section, key);
  std::string after;
  if (entry.key >= 0) {
    const ModelLine& line = lines[static_cast<std::size_t>(entry.key)];
    after = std::string(text.substr(0, line.valueBegin)) + std::string(value) + std::string(text.substr(line.valueEnd));
  } else if (entry.section >= 0) {
    const ModelLine& line = lines[static_cast<std::size_t>(entry.lastKey >= 0 ? entry.lastKey : entry.section)];
    // A lone carriage return right before a line feed would make one line break of the two.
    const bool beforeLineFeed = line.next < text.size() && text[line.next] == '\n';
    const std::string ownBreak = lineBreak == "\r" && beforeLineFeed ? "\r\n" : lineBreak;
    const std::string added = (line.next == line.end ? lineBreak : "") + std::string(key) + "=" + std::string(value) + ownBreak;
    after = std::string(text.substr(0, line.next)) + added + std::string(text.substr(line.next));
  } else {
    after = std::string(text);
    if (!after.empty() && after.back() != '\n' && after.back() != '\r') after += lineBreak;
    after += "[" + std::string(section) + "]" + lineBreak + std::string(key) + "=" + std::string(value) + lineBreak;
  }
  if (after == text) return std::nullopt;
  return after;
}

}  // namespace kavel::fuzz

#endif
