// A small JSON reader of our own for route plans (RFC 8259): any bytes in, a value or the first mistake
// with its line and column out. Bounded for hostile input: at most kJsonMostBytes of text and
// kJsonDeepest levels of nesting; a number beyond a double is a mistake, and NaN or Infinity are no
// JSON. Objects keep their members in order; a name given twice is a mistake.
#ifndef KAVELSIM_JSON_VALUE_H
#define KAVELSIM_JSON_VALUE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavelsim {

inline constexpr std::size_t kJsonMostBytes = 1 << 20;
inline constexpr int kJsonDeepest = 32;

struct JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<JsonMember>;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;  // a string's bytes (UTF-8), or a number as written
  JsonArray array;
  JsonObject object;
  const JsonValue* member(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

struct JsonReading {
  bool ok = false;
  JsonValue value;
  std::string mistake;  // "line 3, column 7: ..." when not ok
};

JsonReading readJson(std::string_view text);

// "a number", "a string", ... for messages.
std::string_view jsonKindWords(JsonValue::Kind kind);

}  // namespace kavelsim

#endif
