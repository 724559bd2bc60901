// Whether a line of the JSON lines trace is what a JSON reader takes for a trace object: the fields
// "tick" (a whole number), "source" and "kind" (strings) and "args" (an object whose fields are
// strings, numbers or null), in that order, as strict JSON.
#ifndef KAVEL_TESTS_SIM_SOAK_JSON_CHECK_H
#define KAVEL_TESTS_SIM_SOAK_JSON_CHECK_H

#include <cstddef>
#include <string_view>

namespace kavelsim {

// Walks one line from left to right with a single cursor and builds no values: the reading methods
// move past what they accept and return whether it was there. A failed read may leave the cursor
// partway, so isTraceObject gives up at the first false and uses peek where it has to choose.
// Spaces between tokens are not skipped, so one there fails the line.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }
  bool atEnd() const { return at_ == text_.size(); }

  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      // Unsigned, since bytes from 0x80 up would be negative in a signed char and fail the control
      // character test below.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ >= text_.size()) return false;
      const char escape = text_[at_++];
      if (escape == 'u') {
        for (int i = 0; i < 4; ++i)
          if (at_ >= text_.size() || !isHex(text_[at_++])) return false;
      } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool key(std::string_view name) {
    const std::size_t from = at_;
    if (!string()) return false;
    // The cursor is now past the closing quote, so both quotes come off: for "tick" from 1 to 7
    // this compares the 4 characters at 2. Escapes are compared as written, not decoded.
    return text_.substr(from + 1, at_ - from - 2) == name && take(':');
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool number(bool whole = false) {
    take('-');
    // A leading 0 stands alone: in 07 the cursor stops before the 7, and the caller's take(',')
    // then fails.
    if (take('0')) {
    } else if (digits() == 0) {
      return false;
    }
    if (whole) return !peek('.') && !peek('e') && !peek('E');
    if (take('.') && digits() == 0) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (digits() == 0) return false;
    }
    return true;
  }

  bool null() {
    if (text_.substr(at_, 4) != "null") return false;
    at_ += 4;
    return true;
  }

 private:
  static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  std::size_t digits() {
    std::size_t count = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++count;
    return count;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline bool isTraceObject(std::string_view line) {
  JsonReader json(line);
  if (!json.take('{') || !json.key("tick") || !json.number(true) || !json.take(',')) return false;
  if (!json.key("source") || !json.string() || !json.take(',')) return false;
  if (!json.key("kind") || !json.string() || !json.take(',')) return false;
  if (!json.key("args") || !json.take('{')) return false;
  if (!json.take('}')) {
    do {
      // After a comma a field must follow, so a trailing comma fails here.
      if (!json.string() || !json.take(':')) return false;
      if (!(json.peek('"') ? json.string() : json.peek('n') ? json.null() : json.number())) return false;
    } while (json.take(','));
    if (!json.take('}')) return false;
  }
  return json.take('}') && json.atEnd();
}

}  // namespace kavelsim

#endif
