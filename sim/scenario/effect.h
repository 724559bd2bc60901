// The effects of the module that the trace records, each kind described once, as one record with
// named fields: that record is the kind's whole description. It holds
//   - its name, which is both the trace's kind column and the word an expectation names it by;
//   - its arguments in the text trace (writeText) and its fields in the JSON lines trace (writeJson);
//   - the pattern an expectation looks for (Pattern), how the expectation's words read into it (parse,
//     and a modifier of its own such as `value V`), and how an effect answers it (matches; sameSubject
//     for a near miss in a failure report);
//   - the subject an expectation is filed under and an effect looked up by (subjectOf, subject);
//   - the words of the documents' tables about it (kExpectations, kArguments, kJsonFields, example).
// The parser (subjects.cpp), the trace and its writer (sim/trace/), the checker and the failure lines
// (sim/expect/) and the documents' tables (sim/trace/effect_tables.h) read these records and nothing
// else of a kind: a new kind is a new record here, added to EffectFields, and its case in the test of
// the rows (tests/sim/trace/effect_rows_tests.cpp).
//
// An effect lives only while the trace hands it to its listeners: its texts are the module's own
// strings of that moment. Each kind hands its texts to `eachText`, so that a listener can keep an
// effect with copies of them (KeptEffect).
#ifndef KAVELSIM_EFFECT_H
#define KAVELSIM_EFFECT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "module/gauge_names.h"
#include "sim/scenario/words.h"

namespace kavelsim {

// Writes a kind's arguments of the text trace at a cursor that has the room for them (lineRoom):
// text fields are escaped so that they stay on their line and in their column (control characters
// as \xHH); words and numbers go as they are.
class TextArguments {
 public:
  explicit TextArguments(char*& at) : at_(at) {}
  TextArguments& text(std::string_view text);
  // The words are short (a source, a kind, " = "): copied in one or two moves of their own size rather
  // than through the library's copy of any length. Each move reads and writes within the word.
  TextArguments& word(std::string_view word) {
    const char* from = word.data();
    const std::size_t size = word.size();
    if (size >= 8 && size <= 16) {
      copyEnds<8>(from, size);
    } else if (size >= 4 && size < 8) {
      copyEnds<4>(from, size);
    } else if (size < 4) {
      for (std::size_t i = 0; i < size; ++i) at_[i] = from[i];
    } else {
      std::memcpy(at_, from, size);
    }
    at_ += size;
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
  // The first and the last Width bytes of a word of Width to 2 Width bytes (they overlap where shorter).
  template <std::size_t Width>
  void copyEnds(const char* from, std::size_t size) {
    char head[Width];
    char tail[Width];
    std::memcpy(head, from, Width);
    std::memcpy(tail, from + size - Width, Width);
    std::memcpy(at_, head, Width);
    std::memcpy(at_ + size - Width, tail, Width);
  }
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

// What an expectation is filed under before the run, and what an effect is looked up by as it comes:
// a text (a variable's name, a path), a number (a key id, an offset), or the gauge that caused it.
struct SubjectKey {
  enum class By : std::uint8_t {
    Nothing,   // no expectation looks at the kind
    Text,
    Number,
    Gauge,     // an effect: its trace source; a pattern: the gauge it names (text)
    AnyGauge,  // a pattern that takes the effects of every gauge
  };
  By by = By::Nothing;
  std::string_view text;
  std::uint32_t number = 0;
  // An effect's text: a number the host gives that text every time (a variable's id), or -1.
  std::int32_t textId = -1;

  static SubjectKey ofText(std::string_view text, std::int32_t textId = -1) { return {By::Text, text, 0, textId}; }
  static SubjectKey ofNumber(std::uint32_t number) { return {By::Number, {}, number, -1}; }
  static SubjectKey ofGauge(std::string_view gauge = {}) { return {By::Gauge, gauge, 0, -1}; }
  static SubjectKey ofAnyGauge() { return {By::AnyGauge, {}, 0, -1}; }
};

// What an expectation's words are read with: the line's reader, and where the gauges they name go
// (each is checked against the module's gauge table, and must be on the panel).
class SubjectWords {
 public:
  SubjectWords(Reader& reader, std::function<void(const std::string&)> noteGauge)
      : reader_(reader), noteGauge_(std::move(noteGauge)) {}
  Reader& reader() { return reader_; }
  std::string gauge(const char* what) {
    std::string name = reader_.name(what);
    noteGauge_(name);
    return name;
  }

 private:
  Reader& reader_;
  std::function<void(const std::string&)> noteGauge_;
};

// A line of the documents' table of expectations: the words after `expect`, and when it holds.
struct ExpectationWords {
  std::string_view words;
  std::string_view meaning;
};

// A modifier that only one kind's expectations take: its word, and how a message lists it.
struct KindModifier {
  std::string_view word;
  std::string_view shown;
};

// The documents' example line of a kind.
template <typename Kind>
struct ExampleLine {
  std::int64_t tick;
  std::string_view source;
  Kind fields;
};

// A module write of a named variable; the trace shows those that changed the stored value.
struct SetEffect {
  static constexpr std::string_view kName = "set";
  static constexpr ExpectationWords kExpectations[] = {
      {"set \"NAME\"", "a write of the module to the named variable; `expect set \"NAME\" = V` a write of that value, "
                       "whether or not it changed the variable"}};
  static constexpr std::string_view kArguments =
      "name `=` value: a module write that changed the stored value (every write with `--all-writes`)";
  static constexpr std::string_view kJsonFields = "`name`, `value`";
  static ExampleLine<SetEffect> example() { return {0, "start", {"3D Crew", 1.0, true, -1}}; }

  std::string_view name;
  double value = 0.0;
  bool changed = false;
  std::int32_t variable = -1;  // the host's id of the variable, where the host gives it

  struct Pattern {
    std::string name;
    std::optional<double> value;  // `= V`
  };
  static Pattern parse(SubjectWords& in);
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofText(pattern.name); }
  SubjectKey subject() const { return SubjectKey::ofText(name, variable); }

  static constexpr std::string_view kSeparator = " = ";  // between the name and the value
  void writeText(TextArguments& out) const { out.text(name).word(kSeparator).number(value); }
  void writeJson(JsonFields& out) const { out.text("name", name).number("value", value); }
  template <typename F> void eachText(F&& f) { f(name); }
  bool sameSubject(const Pattern& pattern, const EffectContext&) const { return name == pattern.name; }
  bool matches(const Pattern& pattern, const EffectContext& context) const;
};

struct KeyEffect {
  static constexpr std::string_view kName = "key";
  static constexpr ExpectationWords kExpectations[] = {
      {"key ID", "a key event; with `value V` its value (unsigned 32-bit, or a negative number for its two's complement)"}};
  static constexpr std::string_view kArguments = "event id, value as an unsigned 32-bit number";
  static constexpr std::string_view kJsonFields = "`id`, `value`";
  static ExampleLine<KeyEffect> example() { return {0, "start", {66466, 0}}; }

  std::uint32_t id = 0;
  std::uint32_t value = 0;

  struct Pattern {
    std::uint32_t id = 0;
    std::optional<std::uint32_t> value;  // `value V`
  };
  static Pattern parse(SubjectWords& in) { return Pattern{in.reader().uint32("key event id"), std::nullopt}; }
  static constexpr KindModifier kModifier{"value", "value V"};
  static void readModifier(Pattern& pattern, Reader& reader);
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofNumber(pattern.id); }
  SubjectKey subject() const { return SubjectKey::ofNumber(id); }

  void writeText(TextArguments& out) const { out.integer(id).space().integer(value); }
  void writeJson(JsonFields& out) const { out.integer("id", id).integer("value", value); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const Pattern& pattern, const EffectContext&) const { return id == pattern.id; }
  bool matches(const Pattern& pattern, const EffectContext&) const {
    return id == pattern.id && (!pattern.value || value == *pattern.value);
  }
};

struct WaveEffect {
  static constexpr std::string_view kName = "wave";
  static constexpr ExpectationWords kExpectations[] = {
      {"wave \"PATH\"", "a wave played, such as `\"gauges\\Kavel_cfg\\sound\\ai9_start.wav\"`; with `flags F` its flags"}};
  static constexpr std::string_view kArguments = "path, flags";
  static constexpr std::string_view kJsonFields = "`path`, `flags`";
  static ExampleLine<WaveEffect> example() { return {3, kavel::gauge_name::kAi9, {"gauges\\Kavel_cfg\\sound\\ai9_start.wav", 17}}; }

  std::string_view path;
  std::uint32_t flags = 0;

  struct Pattern {
    std::string path;
    std::optional<std::uint32_t> flags;  // `flags F`
  };
  static Pattern parse(SubjectWords& in) { return Pattern{in.reader().string("a wave path"), std::nullopt}; }
  static constexpr KindModifier kModifier{"flags", "flags F"};
  static void readModifier(Pattern& pattern, Reader& reader);
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofText(pattern.path); }
  SubjectKey subject() const { return SubjectKey::ofText(path); }

  void writeText(TextArguments& out) const { out.text(path).space().integer(flags); }
  void writeJson(JsonFields& out) const { out.text("path", path).integer("flags", flags); }
  template <typename F> void eachText(F&& f) { f(path); }
  bool sameSubject(const Pattern& pattern, const EffectContext&) const { return path == pattern.path; }
  bool matches(const Pattern& pattern, const EffectContext&) const {
    return path == pattern.path && (!pattern.flags || flags == *pattern.flags);
  }
};

struct CommandEffect {
  static constexpr std::string_view kName = "command";
  static constexpr ExpectationWords kExpectations[] = {
      {"command \"TEXT\"", "a command string, such as `\"play gauges\\Kavel_cfg\\crew\\cr_ready.wav\"`"}};
  static constexpr std::string_view kArguments = "the command string";
  static constexpr std::string_view kJsonFields = "`text`";
  static ExampleLine<CommandEffect> example() { return {812, kavel::gauge_name::kCrew, {"play gauges\\Kavel_cfg\\crew\\bi_geardn.wav"}}; }

  std::string_view text;

  struct Pattern {
    std::string text;
  };
  static Pattern parse(SubjectWords& in) { return Pattern{in.reader().string("a command")}; }
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofText(pattern.text); }
  SubjectKey subject() const { return SubjectKey::ofText(text); }

  void writeText(TextArguments& out) const { out.text(text); }
  void writeJson(JsonFields& out) const { out.text("text", text); }
  template <typename F> void eachText(F&& f) { f(text); }
  // Every command is near one looked for.
  bool sameSubject(const Pattern&, const EffectContext&) const { return true; }
  bool matches(const Pattern& pattern, const EffectContext&) const { return text == pattern.text; }
};

struct BoxEffect {
  static constexpr std::string_view kName = "box";
  static constexpr ExpectationWords kExpectations[] = {{"box \"TEXT\"", "a message box with that text"}};
  static constexpr std::string_view kArguments = "the message box's text";
  static constexpr std::string_view kJsonFields = "`text`";
  static ExampleLine<BoxEffect> example() { return {812, kavel::gauge_name::kCrew, {"oo"}}; }

  std::string_view text;

  struct Pattern {
    std::string text;
  };
  static Pattern parse(SubjectWords& in) { return Pattern{in.reader().string("the box text")}; }
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofText(pattern.text); }
  SubjectKey subject() const { return SubjectKey::ofText(text); }

  void writeText(TextArguments& out) const { out.text(text); }
  void writeJson(JsonFields& out) const { out.text("text", text); }
  template <typename F> void eachText(F&& f) { f(text); }
  bool sameSubject(const Pattern&, const EffectContext&) const { return true; }
  bool matches(const Pattern& pattern, const EffectContext&) const { return text == pattern.text; }
};

struct PauseEffect {
  static constexpr std::string_view kName = "pause";
  static constexpr ExpectationWords kExpectations[] = {{"pause MS", "a pause of that many milliseconds"}};
  static constexpr std::string_view kArguments = "milliseconds";
  static constexpr std::string_view kJsonFields = "`ms`";
  static ExampleLine<PauseEffect> example() { return {2501, kavel::gauge_name::kTug, {10}}; }

  std::uint32_t ms = 0;

  struct Pattern {
    std::uint32_t ms = 0;
  };
  static Pattern parse(SubjectWords& in) { return Pattern{in.reader().uint32("pause")}; }
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofNumber(pattern.ms); }
  SubjectKey subject() const { return SubjectKey::ofNumber(ms); }

  void writeText(TextArguments& out) const { out.integer(ms); }
  void writeJson(JsonFields& out) const { out.integer("ms", ms); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const Pattern&, const EffectContext&) const { return true; }
  bool matches(const Pattern& pattern, const EffectContext&) const { return ms == pattern.ms; }
};

// A panel window the module closed (closing is the only action the module takes on windows).
struct WindowEffect {
  static constexpr std::string_view kName = "window";
  static constexpr std::string_view kAction = "close";
  static constexpr ExpectationWords kExpectations[] = {{"window close ID", "the module closed panel window ID"}};
  static constexpr std::string_view kArguments = "`close` and the window id";
  static constexpr std::string_view kJsonFields = "`action` (`\"close\"`), `id`";
  static ExampleLine<WindowEffect> example() { return {17, kavel::gauge_name::kPan, {125}}; }

  std::uint32_t id = 0;

  struct Pattern {
    std::uint32_t id = 0;
  };
  static Pattern parse(SubjectWords& in) {
    in.reader().keyword("close");
    return Pattern{in.reader().uint32("window id")};
  }
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofNumber(pattern.id); }
  SubjectKey subject() const { return SubjectKey::ofNumber(id); }

  void writeText(TextArguments& out) const { out.word(kAction).space().integer(id); }
  void writeJson(JsonFields& out) const { out.text("action", kAction).integer("id", id); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const Pattern&, const EffectContext&) const { return true; }
  bool matches(const Pattern& pattern, const EffectContext&) const { return id == pattern.id; }
};

enum class IpcEntry : std::uint8_t { Read, Write, Refused };

// One entry of a request block the IPC data module carried out, or a block it refused whole.
struct IpcEffect {
  static constexpr std::string_view kName = "ipc";
  static constexpr ExpectationWords kExpectations[] = {
      {"ipc write OFFSET \"HEX\"", "an IPC write of those bytes (two hex digits a byte) at the offset"},
      {"ipc read OFFSET SIZE", "an IPC read of SIZE bytes at the offset"}};
  static constexpr std::string_view kArguments =
      "`write` offset bytes, or `read` offset size: one line per entry of each message handled; `refused` and the "
      "reason for a request block the IPC data module refused whole";
  static constexpr std::string_view kJsonFields =
      "`op` (`\"read\"`, `\"write\"` or `\"refused\"`), then `offset` and `size` (read), `offset` and `bytes` (write, "
      "upper-case hex), or `reason` (refused)";
  static ExampleLine<IpcEffect> example() {
    return {17, kavel::gauge_name::kPan, {IpcEntry::Write, 0x282C, 8, std::string_view("\0\0\0\0\0\0\0\0", 8), {}}};
  }

  IpcEntry op = IpcEntry::Read;
  std::uint32_t offset = 0;  // read, write
  std::uint32_t size = 0;    // read
  std::string_view bytes;    // write
  std::string_view reason;   // refused

  struct Pattern {
    bool write = false;  // else a read
    std::uint32_t offset = 0;
    std::string bytes;       // write: the bytes written
    std::uint32_t size = 0;  // read: the size read
  };
  static Pattern parse(SubjectWords& in);
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofNumber(pattern.offset); }
  SubjectKey subject() const { return SubjectKey::ofNumber(offset); }

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&& f) {
    f(bytes);
    f(reason);
  }
  bool sameSubject(const Pattern& pattern, const EffectContext&) const { return offset == pattern.offset; }
  bool matches(const Pattern& pattern, const EffectContext& context) const;
};

// An icon (1-based, in element order) that showed another image.
struct ImageEffect {
  static constexpr std::string_view kName = "image";
  static constexpr ExpectationWords kExpectations[] = {
      {"image GAUGE ICON IMAGE",
       "icon ICON (1-based, in element order) of that gauge changed to image IMAGE (0-based)"}};
  static constexpr std::string_view kArguments = "icon index (1-based), image index, when an icon's image changes";
  static constexpr std::string_view kJsonFields = "`icon`, `image`";
  static ExampleLine<ImageEffect> example() { return {300, kavel::gauge_name::kTug, {1, 2}}; }

  std::uint32_t icon = 0;
  std::uint32_t image = 0;

  struct Pattern {
    std::string gauge;
    std::uint32_t icon = 0;
    std::uint32_t image = 0;
  };
  static Pattern parse(SubjectWords& in);
  static SubjectKey subjectOf(const Pattern& pattern) { return SubjectKey::ofGauge(pattern.gauge); }
  SubjectKey subject() const { return SubjectKey::ofGauge(); }

  void writeText(TextArguments& out) const { out.integer(icon).space().integer(image); }
  void writeJson(JsonFields& out) const { out.integer("icon", icon).integer("image", image); }
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const Pattern& pattern, const EffectContext& context) const {
    return context.source == pattern.gauge && icon == pattern.icon;
  }
  bool matches(const Pattern& pattern, const EffectContext& context) const {
    return sameSubject(pattern, context) && image == pattern.image;
  }
};

// A click of the scenario, as it reached the gauge: the child area hit (1-based), or 0 for none.
struct ClickEffect {
  static constexpr std::string_view kName = "click";
  static constexpr std::string_view kNoArea = "none";
  static constexpr ExpectationWords kExpectations[] = {
      {"click [GAUGE] AREA", "a click that hit child area AREA (1-based); `none` for a click that hit no area; "
                             "without a gauge, a click on any gauge"}};
  static constexpr std::string_view kArguments =
      "x, y, and the 1-based child area hit, or `none`; traced before the handler runs";
  static constexpr std::string_view kJsonFields = "`x`, `y`, `area` (the 1-based child area, or `null` for none)";
  static ExampleLine<ClickEffect> example() { return {300, kavel::gauge_name::kTug, {30, 10, 1}}; }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t area = 0;

  struct Pattern {
    std::optional<std::string> gauge;  // none: a click on any gauge
    std::uint32_t area = 0;            // 0: a click that hit no area
  };
  static Pattern parse(SubjectWords& in);
  static SubjectKey subjectOf(const Pattern& pattern) {
    return pattern.gauge ? SubjectKey::ofGauge(*pattern.gauge) : SubjectKey::ofAnyGauge();
  }
  SubjectKey subject() const { return SubjectKey::ofGauge(); }

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&&) {}
  bool sameSubject(const Pattern& pattern, const EffectContext& context) const {
    return !pattern.gauge || context.source == *pattern.gauge;
  }
  bool matches(const Pattern& pattern, const EffectContext& context) const {
    return sameSubject(pattern, context) && area == pattern.area;
  }
};

// kavelsim's ground model (not the module), source "ground model": the aircraft's mode, with a push
// turn under way ("push-left", "push-right"), its speed (m/s, negative backwards), heading and heading
// order (degrees; none without an order) and position (degrees), written when the mode, the push turn
// or the order changes (not at the tug's steps of a tenth of a degree a call as it steers). No
// expectation names it as an effect (it has no parse): `expect ground` looks at the model's state.
struct GroundEffect {
  static constexpr std::string_view kName = "ground";
  static constexpr std::string_view kNoOrder = "none";
  static constexpr std::string_view kArguments =
      "with `ground on`, source `ground model`: the mode (`idle`, `push`, `push-left`, `push-right`, `tow`), "
      "`speed`, `heading`, `order` (or `none`), `lat` and `lon`, when the mode, the push turn or the heading order "
      "changes (not at each tenth of a degree the tug steers by); then what the model did beyond its state, where it "
      "did (`refused token 72 = inf`, `stopped at the north pole`)";
  static constexpr std::string_view kJsonFields =
      "`mode`, `speed`, `heading`, `order` (`null` without one), `lat`, `lon`, and `note` where the model refused a "
      "token or stopped at a pole (kavelsim's ground model, source `ground model`)";
  static ExampleLine<GroundEffect> example() {
    return {5025, "ground model", {"push", -0.013888888888888888, 0.0, false, 0.0, 55.59999999305678, 63.27, {}}};
  }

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

  struct Pattern {};
  static SubjectKey subjectOf(const Pattern&) { return {}; }
  SubjectKey subject() const { return {}; }

  void writeText(TextArguments& out) const;
  void writeJson(JsonFields& out) const;
  template <typename F> void eachText(F&& f) {
    f(mode);
    f(note);
  }
  bool sameSubject(const Pattern&, const EffectContext&) const { return false; }
  bool matches(const Pattern&, const EffectContext&) const { return false; }
};

// Every kind, in the order the documents' tables and the messages list them.
using EffectFields = std::variant<CommandEffect, WaveEffect, BoxEffect, KeyEffect, PauseEffect, WindowEffect,
                                  SetEffect, IpcEffect, ImageEffect, ClickEffect, GroundEffect>;

inline constexpr std::size_t kEffectKinds = std::variant_size_v<EffectFields>;

// A kind's place in EffectFields, which stands for the kind wherever kinds are counted.
template <typename Kind, std::size_t I = 0>
constexpr std::size_t kindIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, EffectFields>, Kind>) {
    return I;
  } else {
    return kindIndex<Kind, I + 1>();
  }
}

// Whether expectations name the kind: it reads their words.
template <typename Kind>
concept Expectable = requires(SubjectWords& in) { Kind::parse(in); };
// Whether the kind has a modifier of its own.
template <typename Kind>
concept Modified = requires { Kind::kModifier; };

template <typename Fields>
struct PatternsOf;
template <typename... Kinds>
struct PatternsOf<std::variant<Kinds...>> {
  using type = std::variant<typename Kinds::Pattern...>;
};

// What an expectation looks for: one kind's pattern, at that kind's place in EffectFields.
using EffectPattern = PatternsOf<EffectFields>::type;

struct Effect {
  std::int64_t tick = 0;
  std::uint32_t source = 0;  // the trace's source index
  EffectFields fields;

  std::size_t kind() const { return fields.index(); }
};

std::string_view kindName(std::size_t kind);

// The words an expectation may name a kind by, in EffectFields' order.
const std::vector<std::string>& expectableKindNames();
// The pattern of the kind named `word`, read from the expectation's words; none when no kind is so named.
std::optional<EffectPattern> readPattern(SubjectWords& in, std::string_view word);

// The modifiers of single kinds, in EffectFields' order: their words, and the kind each belongs to.
const std::vector<std::string>& kindModifierWords();
std::optional<std::size_t> kindOfModifier(std::string_view word);
// A kind's modifier as a message lists it ("value V"), or empty.
std::string_view modifierShown(std::size_t kind);
// Reads the modifier's value into a pattern of its kind.
void readModifier(EffectPattern& pattern, Reader& reader);

// The subject a pattern is filed under, and that of an effect.
SubjectKey subjectOf(const EffectPattern& pattern);
SubjectKey subjectOf(const Effect& effect);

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
