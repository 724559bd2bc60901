// The effects of the module that the trace records. Each kind is one record with named fields, and
// that record is the kind's whole description: its name, its arguments in the text trace, its fields
// in the JSON lines trace, and how an expectation's pattern matches it (and what counts as a near
// miss in a failure report). A new kind is a new record here, in EffectKind's order (sim/scenario/scenario.h),
// and its words in the scenario language.
//
// An effect lives only while the trace hands it to its listeners: its texts are the module's own
// strings of that moment. Each kind hands its texts to `eachText`, so that a listener can keep an
// effect with copies of them (KeptEffect).
#ifndef KAVELSIM_EFFECT_H
#define KAVELSIM_EFFECT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sim/scenario/scenario.h"

namespace kavelsim {

// Writes a kind's arguments of the text trace at a cursor that has the room for them (lineRoom):
// text fields are escaped so that they stay on their line and in their column (control characters
// as \xHH); words and numbers go as they are.
class TextArguments {
 public:
  explicit TextArguments(char*& at) : at_(at) {}
  TextArguments& text(std::string_view text);
  TextArguments& word(std::string_view word) {
    at_ = std::copy(word.begin(), word.end(), at_);
    return *this;
  }
  TextArguments& integer(std::int64_t value);
  TextArguments& number(double value);
  TextArguments& offset(std::uint32_t offset);
  TextArguments& hexBytes(std::string_view bytes);
  TextArguments& space() {
    *at_++ = ' ';
    return *this;
  }

 private:
  char*& at_;
};

// Writes a kind's named fields of the JSON lines trace, comma-separated, without the braces, at a
// cursor that has the room for them.
class JsonFields {
 public:
  explicit JsonFields(char*& at) : at_(at) {}
  JsonFields& text(std::string_view name, std::string_view text);
  JsonFields& integer(std::string_view name, std::int64_t value);
  // A finite value as a JSON number; "nan", "inf" and "-inf" as strings, which JSON has no numbers for.
  JsonFields& number(std::string_view name, double value);
  JsonFields& hexBytes(std::string_view name, std::string_view bytes);
  JsonFields& null(std::string_view name);

 private:
  void name(std::string_view name);
  char*& at_;
  bool first_ = true;
};

// A JSON string with quotes: `"` and `\` escaped, control characters as \u00XX: written at `at`
// (with room for six bytes a byte and two), returning where it ends; or appended to `out`.
char* writeJsonString(char* at, std::string_view text);
void appendJsonString(std::string& out, std::string_view text);

// Only what differs between the kinds' checks: the name of the gauge whose entry caused the effect.
struct EffectContext {
  std::string_view source;
};

// A module write of a named variable; the trace shows those that changed the stored value.
struct SetEffect {
  static constexpr EffectKind kKind = EffectKind::Set;
  static constexpr std::string_view kName = "set";
  std::string_view name;
  double value = 0.0;
  bool changed = false;
  std::int32_t variable = -1;  // the host's id of the variable, where the host gives it

  void writeText(TextArguments& out) const { out.text(name).word(" = ").number(value); }
  void writeJson(JsonFields& out) const { out.text("name", name).number("value", value); }
  template <typename F> void eachText(F&& f) { f(name); }
  bool sameSubject(const EffectPattern& pattern, const EffectContext&) const { return name == pattern.text; }
  bool matches(const EffectPattern& pattern, const EffectContext& context) const;
};

struct KeyEffect {
  static constexpr EffectKind kKind = EffectKind::Key;
  static constexpr std::string_view kName = "key";
  std::uint32_t id = 0;
  std::uint32_t value = 0;

  void writeText(TextArguments& out) const { out.integer(id).space().integer(value); }
  void writeJson(JsonFields& out) const { out.integer("id", id).integer("value", value); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const EffectPattern& pattern, const EffectContext&) const { return id == pattern.id; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const {
    return id == pattern.id && (!pattern.keyValue || value == *pattern.keyValue);
  }
};

struct WaveEffect {
  static constexpr EffectKind kKind = EffectKind::Wave;
  static constexpr std::string_view kName = "wave";
  std::string_view path;
  std::uint32_t flags = 0;

  void writeText(TextArguments& out) const { out.text(path).space().integer(flags); }
  void writeJson(JsonFields& out) const { out.text("path", path).integer("flags", flags); }
  template <typename F> void eachText(F&& f) { f(path); }
  bool sameSubject(const EffectPattern& pattern, const EffectContext&) const { return path == pattern.text; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const {
    return path == pattern.text && (!pattern.flags || flags == *pattern.flags);
  }
};

struct CommandEffect {
  static constexpr EffectKind kKind = EffectKind::Command;
  static constexpr std::string_view kName = "command";
  std::string_view text;

  void writeText(TextArguments& out) const { out.text(text); }
  void writeJson(JsonFields& out) const { out.text("text", text); }
  template <typename F> void eachText(F&& f) { f(text); }
  bool sameSubject(const EffectPattern&, const EffectContext&) const { return true; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const { return text == pattern.text; }
};

struct BoxEffect {
  static constexpr EffectKind kKind = EffectKind::Box;
  static constexpr std::string_view kName = "box";
  std::string_view text;

  void writeText(TextArguments& out) const { out.text(text); }
  void writeJson(JsonFields& out) const { out.text("text", text); }
  template <typename F> void eachText(F&& f) { f(text); }
  bool sameSubject(const EffectPattern&, const EffectContext&) const { return true; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const { return text == pattern.text; }
};

struct PauseEffect {
  static constexpr EffectKind kKind = EffectKind::Pause;
  static constexpr std::string_view kName = "pause";
  std::uint32_t ms = 0;

  void writeText(TextArguments& out) const { out.integer(ms); }
  void writeJson(JsonFields& out) const { out.integer("ms", ms); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const EffectPattern&, const EffectContext&) const { return true; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const { return ms == pattern.id; }
};

// A panel window the module closed (closing is the only action the module takes on windows).
struct WindowEffect {
  static constexpr EffectKind kKind = EffectKind::Window;
  static constexpr std::string_view kName = "window";
  static constexpr std::string_view kAction = "close";
  std::uint32_t id = 0;

  void writeText(TextArguments& out) const { out.word(kAction).space().integer(id); }
  void writeJson(JsonFields& out) const { out.text("action", kAction).integer("id", id); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const EffectPattern&, const EffectContext&) const { return true; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const { return id == pattern.id; }
};

enum class IpcEntry : std::uint8_t { Read, Write, Refused };

// One entry of a request block the IPC data module carried out, or a block it refused whole.
struct IpcEffect {
  static constexpr EffectKind kKind = EffectKind::Ipc;
  static constexpr std::string_view kName = "ipc";
  IpcEntry op = IpcEntry::Read;
  std::uint32_t offset = 0;  // read, write
  std::uint32_t size = 0;    // read
  std::string_view bytes;    // write
  std::string_view reason;   // refused

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&& f) {
    f(bytes);
    f(reason);
  }
  bool sameSubject(const EffectPattern& pattern, const EffectContext&) const { return offset == pattern.id; }
  bool matches(const EffectPattern& pattern, const EffectContext&) const;
};

// A click of the scenario, as it reached the gauge: the child area hit (1-based), or 0 for none.
struct ClickEffect {
  static constexpr EffectKind kKind = EffectKind::Click;
  static constexpr std::string_view kName = "click";
  static constexpr std::string_view kNoArea = "none";
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t area = 0;

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const EffectPattern& pattern, const EffectContext& context) const {
    return pattern.anyGauge || context.source == pattern.text;
  }
  bool matches(const EffectPattern& pattern, const EffectContext& context) const {
    return sameSubject(pattern, context) && area == pattern.id;
  }
};

// An icon (1-based, in element order) that showed another image.
struct ImageEffect {
  static constexpr EffectKind kKind = EffectKind::Image;
  static constexpr std::string_view kName = "image";
  std::uint32_t icon = 0;
  std::uint32_t image = 0;

  void writeText(TextArguments& out) const { out.integer(icon).space().integer(image); }
  void writeJson(JsonFields& out) const { out.integer("icon", icon).integer("image", image); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const EffectPattern& pattern, const EffectContext& context) const {
    return context.source == pattern.text && icon == pattern.id;
  }
  bool matches(const EffectPattern& pattern, const EffectContext& context) const {
    return sameSubject(pattern, context) && image == pattern.image;
  }
};

// kavelsim's ground model (not the module), source "ground model": the aircraft's mode, with a push
// turn under way ("push-left", "push-right"), its speed (m/s, negative backwards), heading and heading
// order (degrees; none without an order) and position (degrees), written when the mode, the push turn
// or the order changes (not at the tug's steps of a tenth of a degree a call as it steers). No
// expectation names it as an effect: `expect ground` looks at the model's state.
struct GroundEffect {
  static constexpr EffectKind kKind = EffectKind::Ground;
  static constexpr std::string_view kName = "ground";
  static constexpr std::string_view kNoOrder = "none";
  std::string_view mode;
  double speed = 0.0;
  double heading = 0.0;
  bool ordered = false;
  double order = 0.0;
  double latitude = 0.0;
  double longitude = 0.0;
  // What the model did beyond its state: a token write it refused, a pole it stopped at; most lines
  // have none, and then neither form names it.
  std::string_view note;

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&& f) {
    f(mode);
    f(note);
  }
  bool sameSubject(const EffectPattern&, const EffectContext&) const { return false; }
  bool matches(const EffectPattern&, const EffectContext&) const { return false; }
};

// In EffectKind's order.
using EffectFields = std::variant<SetEffect, KeyEffect, WaveEffect, CommandEffect, BoxEffect, PauseEffect,
                                  WindowEffect, IpcEffect, ClickEffect, ImageEffect, GroundEffect>;

struct Effect {
  std::int64_t tick = 0;
  std::uint32_t source = 0;  // the trace's source index
  EffectFields fields;

  EffectKind kind() const { return static_cast<EffectKind>(fields.index()); }
};

std::string_view kindName(EffectKind kind);

// An effect kept beyond its moment: its texts copied, one after another, into storage of its own.
class KeptEffect {
 public:
  void keep(const Effect& effect);
  // The effect as kept, its texts in this record's storage (valid while it is neither changed nor moved).
  Effect effect() const;

 private:
  Effect effect_;
  std::string texts_;
};

// A write that left the value as it was shows only with --all-writes.
bool shownInTrace(const Effect& effect, bool allWrites);

// The most a line of the effect takes, in either written form, with its source's name: a writer
// makes that much room before it writes the line.
std::size_t lineRoom(const Effect& effect, std::string_view source);

// How closely an effect answers a pattern, for the nearest lines of a failure report: the most
// telling tier first.
enum class Closeness : std::uint8_t { Match, SameSubject, SameKind, Other };
Closeness closeness(const EffectPattern& pattern, const Effect& effect, const EffectContext& context);

inline bool matches(const EffectPattern& pattern, const Effect& effect, const EffectContext& context) {
  return closeness(pattern, effect, context) == Closeness::Match;
}

}  // namespace kavelsim

#endif
