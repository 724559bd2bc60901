/*
 * Reads JSON text by recursive descent, with one cursor moving forward through the bytes. readJson
 * checks the size and starts a Reader, whose read looks at the first character of a value and
 * hands over to the method for that kind; objects and arrays call read again one level deeper. The
 * first mistake is thrown from wherever it is found and caught in readJson, which asks the same
 * Reader where the cursor stopped. The cursor must therefore stand on the spot to be reported
 * whenever fail is called.
 */
#include "sim/route/json_value.h"

#include <cmath>
#include <cstdint>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// Carries only the words; the position comes from the Reader's cursor when readJson catches it.
struct Mistake {
  std::string words;
};

// Holds a view of the text, which must outlive the reader. Each read method starts with the cursor
// on the first character of its item and leaves it just after the last.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValue document() {
    skipBlanks();
    JsonValue value = read(0);
    skipBlanks();
    if (at_ < text_.size()) fail("more text after the plan's value");
    return value;
  }

  std::string where() const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

 private:
  [[noreturn]] void fail(const std::string& words) const { throw Mistake{words}; }
  bool more() const { return at_ < text_.size(); }
  // The '\0' at the end of the text matches no character the grammar looks for, so callers can
  // compare without testing the bounds first.
  char peek() const { return more() ? text_[at_] : '\0'; }
  void skipBlanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }
  void expect(char c, const char* what) {
    if (peek() != c) fail(std::string("expected ") + what);
    ++at_;
  }
  // Moves the cursor only on a match. It does not look at what follows: in "truex" the value is
  // read as true, and the caller then refuses the x.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  JsonValue read(int depth) {
    // The outermost value has depth 0, so 32 nested arrays are read, but a value inside the 32nd
    // would have depth 32 and is refused. This bounds the recursion and so the use of the call
    // stack.
    if (depth >= kJsonDeepest) fail("nested deeper than " + std::to_string(kJsonDeepest) + " levels");
    if (!more()) fail("the text ends where a value should be");
    JsonValue value;
    const char c = peek();
    if (c == '{') {
      value.kind = JsonValue::Kind::Object;
      readObject(value, depth);
    } else if (c == '[') {
      value.kind = JsonValue::Kind::Array;
      readArray(value, depth);
    } else if (c == '"') {
      value.kind = JsonValue::Kind::String;
      value.text = readString();
    } else if (word("true")) {
      value.kind = JsonValue::Kind::Boolean;
      value.boolean = true;
    } else if (word("false")) {
      value.kind = JsonValue::Kind::Boolean;
    } else if (word("null")) {
      value.kind = JsonValue::Kind::Null;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      value.kind = JsonValue::Kind::Number;
      readNumber(value);
    } else if (c == 'N' || c == 'I' || c == 'n' || c == 'i' || c == '+') {
      // "null" has been taken by word above, so an n here begins something else, such as "nan".
      fail("NaN, Infinity and a leading + are no JSON numbers: a plan's numbers are finite decimals");
    } else {
      fail(std::string("no JSON value begins with '") + (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ? std::string("a control or non-ASCII byte") : std::string(1, c)) + "'");
    }
    return value;
  }

  void readObject(JsonValue& value, int depth) {
    ++at_;
    skipBlanks();
    if (peek() == '}') {
      ++at_;
      return;
    }
    for (;;) {
      skipBlanks();
      // This is reached after a comma too, so a trailing comma as in {"a":1,} is refused here.
      if (peek() != '"') fail("expected a member's name in double quotes");
      std::string name = readString();
      for (const auto& [seen, unused] : value.object)
        if (seen == name) fail("the member \"" + name + "\" is given twice");
      skipBlanks();
      expect(':', "':' after a member's name");
      skipBlanks();
      JsonValue member = read(depth + 1);
      value.object.push_back(JsonMember{std::move(name), std::move(member)});
      skipBlanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect('}', "',' or '}' in an object");
      return;
    }
  }

  void readArray(JsonValue& value, int depth) {
    ++at_;
    skipBlanks();
    if (peek() == ']') {
      ++at_;
      return;
    }
    for (;;) {
      skipBlanks();
      // After a comma a value must follow: in [1,] read meets the ']' and fails.
      value.array.push_back(read(depth + 1));
      skipBlanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect(']', "',' or ']' in an array");
      return;
    }
  }

  // Walks the JSON number grammar first and converts only what has passed it, so forms such as
  // "1." or ".5" are refused whatever readDecimal accepts.
  void readNumber(JsonValue& value) {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (more() && peek() >= '0' && peek() <= '9') ++at_;
      return at_ - from;
    };
    if (peek() == '-') ++at_;
    // A leading zero stands alone: in "01" the number ends after the 0, and the caller refuses the
    // 1.
    if (peek() == '0') {
      ++at_;
    } else if (digits() == 0) {
      fail("a number needs a digit after its sign");
    }
    if (peek() == '.') {
      ++at_;
      if (digits() == 0) fail("a number needs a digit after its point");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (digits() == 0) fail("a number needs a digit in its exponent");
    }
    value.text = std::string(text_.substr(start, at_ - start));
    const std::optional<double> number = readDecimal(value.text);
    if (!number || !std::isfinite(*number)) {
      // The cursor goes back so that the mistake names the start of the number, not its end.
      at_ = start;
      fail("the number " + (value.text.size() > 40 ? value.text.substr(0, 40) + "..." : value.text) +
           " lies beyond a double");
    }
    value.number = *number;
  }

  // Reads exactly four digits, each shifting the earlier ones up by 16: "00e9" gives 14 * 16 + 9 =
  // 233. The end of the text fails like any other character that is not a digit.
  unsigned hexDigits() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      unsigned digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      else fail("\\u needs four hexadecimal digits");
      code = code * 16 + digit;
      ++at_;
    }
    return code;
  }

  // Expects a code of at most 0x10FFFF that is no surrogate, which readString sees to. For 0xE9
  // the two-byte form gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // One UTF-8 sequence, checked (no overlong forms, no surrogates, nothing past U+10FFFF).
  void utf8(std::string& out) {
    // Gives 0 past the end of the text, which fails the continuation test below, so a sequence cut
    // short is refused without reading beyond the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(at_ + i < text_.size() ? text_[at_ + i] : 0); };
    const unsigned first = byte(0);
    std::size_t length = 0;
    unsigned code = 0;
    // 0x80 to 0xBF can only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms,
    // and 0xF5 and above would pass U+10FFFF, so none of them may come first.
    if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
      code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      code = first & 0x07;
    } else {
      fail("a byte that is not UTF-8");
    }
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) fail("a byte that is not UTF-8");
      code = (code << 6) | (byte(i) & 0x3F);
    }
    // The first byte cannot rule out these cases: E0 80 80 decodes to 0, which is overlong in
    // three bytes, and ED A0 80 decodes to 0xD800, a surrogate.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
      fail("a byte that is not UTF-8");
    out.append(text_.substr(at_, length));
    at_ += length;
  }

  std::string readString() {
    ++at_;
    std::string out;
    for (;;) {
      if (!more()) fail("a string without its closing quote");
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) fail("a control character in a string (write it as an escape)");
      if (c >= 0x80) {
        utf8(out);
        continue;
      }
      ++at_;
      if (c != '\\') {
        out.push_back(static_cast<char>(c));
        continue;
      }
      const char e = peek();
      ++at_;
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned code = hexDigits();
          if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate means nothing alone, so the second escape must follow at once.
            if (!word("\\u")) fail("a lone surrogate in a \\u escape");
            const unsigned low = hexDigits();
            if (low < 0xDC00 || low > 0xDFFF) fail("a lone surrogate in a \\u escape");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            fail("a lone surrogate in a \\u escape");
          }
          appendUtf8(out, code);
          break;
        }
        // Steps back so that the position named is the escape's letter. After a backslash that
        // ends the text, this also undoes a step beyond the end.
        default: --at_; fail("an unknown escape in a string");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Null when the name is absent, and also when this value is not an object, as its member list is
// then empty. The pointer is into this value and lasts only as long as its list is unchanged.
const JsonValue* JsonValue::member(std::string_view name) const {
  for (const JsonMember& entry : object)
    if (entry.name == name) return &entry.value;
  return nullptr;
}

JsonReading readJson(std::string_view text) {
  JsonReading reading;
  if (text.size() > kJsonMostBytes) {
    reading.mistake = "the plan holds " + std::to_string(text.size()) + " bytes; a plan is at most " +
                      std::to_string(kJsonMostBytes) + " bytes (1 MiB)";
    return reading;
  }
  Reader reader(text);
  try {
    // The value is assigned only when the whole text has been read, so after a mistake it is still
    // the default null.
    reading.value = reader.document();
    reading.ok = true;
  } catch (const Mistake& mistake) {
    reading.mistake = reader.where() + ": " + mistake.words;
  }
  return reading;
}

std::string_view jsonKindWords(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Boolean: return "true or false";
    case JsonValue::Kind::Number: return "a number";
    case JsonValue::Kind::String: return "a string";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
  }
  return "a value";
}

}  // namespace kavelsim
