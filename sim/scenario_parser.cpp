// The scenario language: set-up lines, timed actions, one run line, expectations. The parser reads
// line by line; a heredoc or an `expect order` block takes the lines that follow it.
#include "sim/scenario_parser.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "module/catalogue.h"
#include "sim/numbers.h"

namespace kavelsim {
namespace {

// Turns the text of a scenario into a Scenario, or into one message that names the first line that
// is wrong. Parser keeps the lines and a shared read position; each line with words becomes a
// Reader, and its first word picks the branch that consumes the rest. Heredocs and order blocks
// advance the same position, so line numbers stay right. Lines must come in the order set-up,
// timed actions, run, expectations. Checks that need the whole file wait until the last line is
// read. Any mistake throws Failure, which parseScenario turns into the returned message.
constexpr std::uint32_t kIpcMemorySize = 0x10000;
// These limits are 64-bit so that they can be passed to Reader::integer as they are; the result is
// narrowed only after the range check.
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Thrown by fail and caught in parseScenario, so it does not leave this parser. It does not derive
// from std::exception, so a handler for that type would miss it.
struct Failure {
  int line;
  std::string message;
};

// Because it never returns, callers can treat the code after a failed check as valid input, and
// functions such as heredoc can end with it instead of a return value.
[[noreturn]] void fail(int line, std::string message) { throw Failure{line, std::move(message)}; }

// --- Lines and words ------------------------------------------------------------------------------

struct Word {
  std::string text;
  // Tells "none" or "=" written as a string from the bare word; the keyword tests accept the bare
  // form only.
  bool quoted = false;
};

// CR is not a blank, which is why withoutFinalCr has to run before a line is split into words.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into `text`, so the caller's buffer must outlive them. A final newline does not
// open another line: "a\nb\n" gives two lines, and empty text gives none. Empty lines in between
// are kept, because a line's number is its index plus one.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Editors on Windows often start a UTF-8 file with a byte order mark.
std::string_view withoutByteOrderMark(std::string_view text) {
  // Left in place, these three bytes would become part of the first word and make its keyword
  // unknown.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

// Removes one CR at most, so files with CRLF and LF line ends give the same words.
std::string_view withoutFinalCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Words separated by blanks; "=" is a word of its own; strings in double quotes have no escapes;
// `#` outside a string ends the line.
std::vector<Word> splitWords(std::string_view line, int lineNumber) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (isBlank(c)) {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '=') {
      // A word of its own without blanks around it: `x=5` gives x, = and 5, the same as `x = 5`.
      words.push_back(Word{"=", false});
      ++i;
    } else if (c == '"') {
      // The search stays within the line, so a string cannot run on to the next one. The word
      // holds the text without its quotes, and "" gives an empty word that still counts as a word.
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) fail(lineNumber, "unterminated string");
      words.push_back(Word{std::string(line.substr(i + 1, close - i - 1)), true});
      i = close + 1;
      // `"a"=1` and `"a"#note` pass, while `"a"b` and `"a""b"` fail instead of silently becoming
      // two words.
      if (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != '#')
        fail(lineNumber, "a string must be followed by a blank");
    } else {
      // The character at `start` is none of the stop characters, so the loop takes at least one
      // and a bare word is never empty. A `#` also ends a word: `ab#c` gives ab, and the rest is a
      // comment.
      const std::size_t start = i;
      while (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != '#' && line[i] != '"') ++i;
      if (i < line.size() && line[i] == '"') fail(lineNumber, "a quote inside a word");
      words.push_back(Word{std::string(line.substr(start, i - start)), false});
    }
  }
  return words;
}

// Reads the words of one line from left to right.
class Reader {
 public:
  // Takes over the words; they are not changed afterwards, so references from take and peek stay
  // good as long as the words live.
  Reader(std::vector<Word> words, int line) : words_(std::move(words)), line_(line) {}

  int line() const { return line_; }
  bool atEnd() const { return next_ >= words_.size(); }
  // Looks without consuming, for places where the next word decides the form of the line; null at
  // the end of the line.
  const Word* peek() const { return atEnd() ? nullptr : &words_[next_]; }

  // The one place that reports a missing word; the methods that require a word go through it.
  // `what` is the noun for the message.
  const Word& take(const char* what) {
    if (atEnd()) fail(line_, std::string("missing ") + what);
    return words_[next_++];
  }
  // Refuses strings, so a number or keyword in quotes is an error rather than a match.
  std::string bare(const char* what) {
    const Word& word = take(what);
    if (word.quoted) fail(line_, std::string("expected ") + what + ", found the string \"" + word.text + "\"");
    return word.text;
  }
  std::string string(const char* what) {
    const Word& word = take(what);
    if (!word.quoted) fail(line_, std::string("expected ") + what + " in double quotes, found '" + word.text + "'");
    return word.text;
  }
  // A gauge name, bare or quoted.
  std::string name(const char* what) { return take(what).text; }
  // Consumes the word before comparing it. That is harmless because a mismatch throws; use takeIf
  // where the word is optional.
  void keyword(const char* expected) {
    const Word& word = take(expected);
    if (word.quoted || word.text != expected)
      fail(line_, std::string("expected '") + expected + "', found '" + word.text + "'");
  }
  // Moves on only when the bare word matches; otherwise, and at the end of the line, the position
  // is unchanged and the caller can try another form.
  bool takeIf(const char* expected) {
    const Word* word = peek();
    if (word == nullptr || word->quoted || word->text != expected) return false;
    ++next_;
    return true;
  }
  double number(const char* what) {
    const std::string text = bare(what);
    const auto value = parseNumber(text);
    if (!value) fail(line_, "bad number '" + text + "'");
    return *value;
  }
  // Both bounds are inclusive. The second parse only chooses the message: a word that is no number
  // at all is a "bad number", while one that is a number but not a whole one in range gets the
  // message with the limits.
  std::int64_t integer(const char* what, std::int64_t minimum, std::int64_t maximum) {
    const std::string text = bare(what);
    const auto value = parseInteger(text, minimum, maximum);
    if (!value) {
      if (!parseNumber(text)) fail(line_, "bad number '" + text + "'");
      fail(line_, std::string("bad ") + what + " '" + text + "' (a whole number from " + std::to_string(minimum) +
                      " to " + std::to_string(maximum) + ")");
    }
    return *value;
  }
  // The range check comes first, so the cast cannot lose bits.
  std::uint32_t uint32(const char* what) { return static_cast<std::uint32_t>(integer(what, 0, kUint32Max)); }
  // Without this call extra words on a line would be ignored, so each form of line must end in it
  // or in a loop that runs to the end.
  void end() {
    if (!atEnd()) fail(line_, "unexpected '" + words_[next_].text + "'");
  }

 private:
  std::vector<Word> words_;
  // Index of the next word to take; equal to the size of words_ when the line is used up.
  std::size_t next_ = 0;
  int line_;
};

// "A..B" or "T".
TickRange parseTicks(const std::string& text, int line) {
  // Checks each end against kMaxRunTicks only. The length of this run may not be known yet, so the
  // comparison with it is made in checkAfterParse for actions and in parseModifiers for
  // expectations.
  const auto tick = [&](std::string_view part) {
    const auto value = parseInteger(part, 0, kMaxRunTicks);
    if (!value) fail(line, "bad tick '" + std::string(part) + "'");
    return *value;
  };
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) {
    const std::int64_t t = tick(text);
    // A single tick is a range with equal ends: "5" gives 5..5, and "5..9" gives 5..9 with both
    // ends included.
    return TickRange{t, t};
  }
  const TickRange range{tick(std::string_view(text).substr(0, dots)), tick(std::string_view(text).substr(dots + 2))};
  if (range.last < range.first)
    fail(line, "range " + text + " ends before it starts");
  return range;
}

// Exact comparison, capitals included, against the catalogue's table.
bool isLookedUpName(const std::string& name) {
  for (const kavel::NamedVariableInfo& info : kavel::kLookedUpVariables)
    if (name == info.name) return true;
  return false;
}

// A path the scenario writes or reads must stay inside the simulator folder.
void checkRelativePath(const std::string& path, int line) {
  if (path.empty()) fail(line, "empty path");
  // A leading backslash is refused as well as a slash, since both count as separators below.
  if (path[0] == '/' || path[0] == '\\') fail(line, "path '" + path + "' is absolute; paths are relative to the simulator folder");
  if (path.find(':') != std::string::npos) fail(line, "path '" + path + "' names a drive or stream (':')");
  std::size_t start = 0;
  // Compares whole parts between separators, so "a/../b" fails but "a..b" is an ordinary name.
  // `<=` lets the part after a final separator be looked at, as an empty one; after the last part
  // `start` becomes size + 1 and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0)
      fail(line, "path '" + path + "' leaves the simulator folder ('..')");
    start = end + 1;
  }
}

// Serves both the set-up line and the timed action; the caller has already taken the width word.
// It also closes the line itself, so nothing may follow the value.
IpcPreset parseIpcPreset(Reader& reader, const std::string& widthWord) {
  IpcPreset preset;
  preset.line = reader.line();
  std::uint32_t width = 0;
  if (widthWord == "byte") {
    preset.width = IpcWidth::Byte;
    width = 1;
  } else if (widthWord == "word") {
    preset.width = IpcWidth::Word;
    width = 4;
  } else if (widthWord == "double") {
    preset.width = IpcWidth::Double;
    width = 8;
  } else {
    fail(reader.line(), "expected byte, word or double after ipc, found '" + widthWord + "'");
  }
  // The offset is at most 65535 here, so adding the width below cannot overflow. The sum may equal
  // the memory size: a word at 65532 ends at 65536 and fits, one at 65533 does not.
  preset.offset = static_cast<std::uint32_t>(reader.integer("offset", 0, kIpcMemorySize - 1));
  if (preset.offset + width > kIpcMemorySize)
    fail(reader.line(), "ipc " + widthWord + " at " + formatOffset(preset.offset) + " runs past the 64 KiB memory");
  reader.keyword("=");
  preset.value = reader.number("value");
  if (preset.width != IpcWidth::Double) {
    // The limits join the signed and unsigned ranges, so a byte may be written as -1 or as 255. A
    // double has no such check.
    const double low = preset.width == IpcWidth::Byte ? -128.0 : -2147483648.0;
    const double high = preset.width == IpcWidth::Byte ? 255.0 : 4294967295.0;
    // The negated test also refuses NaN, for which every comparison is false; the trunc comparison
    // refuses fractions such as 1.5.
    if (!(preset.value >= low && preset.value <= high) || std::trunc(preset.value) != preset.value)
      fail(reader.line(), "ipc " + widthWord + " value " + formatNumber(preset.value) + " does not fit");
  }
  reader.end();
  return preset;
}

// --- Expectations ----------------------------------------------------------------------------------

bool isAreaWord(const Word& word) {
  // Uses the same range as Reader::uint32, so a number recognised here is also accepted when the
  // area is read.
  return !word.quoted && (word.text == "none" || parseInteger(word.text, 0, kUint32Max).has_value());
}

// Reads what identifies the effect and leaves the words after it to parseModifiers. Gauge names
// are also added to `gauges` with their line; whether such a gauge exists is not checked here.
EffectPattern parseSubject(Reader& reader, const std::string& kind, std::vector<GaugeReference>& gauges) {
  EffectPattern pattern;
  if (kind == "command") {
    pattern.kind = EffectKind::Command;
    pattern.text = reader.string("a command");
  } else if (kind == "wave") {
    pattern.kind = EffectKind::Wave;
    pattern.text = reader.string("a wave path");
  } else if (kind == "box") {
    pattern.kind = EffectKind::Box;
    pattern.text = reader.string("the box text");
  } else if (kind == "key") {
    pattern.kind = EffectKind::Key;
    pattern.id = reader.uint32("key event id");
  } else if (kind == "pause") {
    pattern.kind = EffectKind::Pause;
    pattern.id = reader.uint32("pause");
  } else if (kind == "window") {
    pattern.kind = EffectKind::Window;
    reader.keyword("close");
    pattern.id = reader.uint32("window id");
  } else if (kind == "set") {
    pattern.kind = EffectKind::Set;
    pattern.text = reader.string("a variable name");
    // The value is optional: without `=` setValue stays unset and the pattern holds the variable
    // name alone.
    if (reader.takeIf("=")) pattern.setValue = reader.number("value");
  } else if (kind == "ipc") {
    pattern.kind = EffectKind::Ipc;
    const std::string direction = reader.bare("read or write");
    if (direction == "write") {
      pattern.ipcWrite = true;
      pattern.id = reader.uint32("offset");
      const std::string hex = reader.string("the bytes in hex");
      // The text must convert as a whole; the bytes are stored in converted form, so the pattern
      // does not keep the spelling of the hex.
      const auto bytes = parseHexBytes(hex);
      if (!bytes) fail(reader.line(), "bad hex bytes \"" + hex + "\"");
      pattern.bytes = *bytes;
    } else if (direction == "read") {
      pattern.id = reader.uint32("offset");
      pattern.size = reader.uint32("size");
    } else {
      fail(reader.line(), "expected read or write after ipc, found '" + direction + "'");
    }
  } else if (kind == "image") {
    pattern.kind = EffectKind::Image;
    pattern.text = reader.name("a gauge name");
    gauges.push_back(GaugeReference{reader.line(), pattern.text, true});
    pattern.id = reader.uint32("icon index");
    pattern.image = reader.uint32("image index");
  } else if (kind == "click") {
    pattern.kind = EffectKind::Click;
    // The gauge may be left out, so the next word decides: `click 3` is area 3 with no gauge
    // named, `click Foo 3` names the gauge. A gauge called none, or whose name is a whole number,
    // must be quoted, as in `click "3" 5`.
    const Word* next = reader.peek();
    if (next != nullptr && !isAreaWord(*next)) {
      pattern.text = reader.name("a gauge name");
      pattern.anyGauge = false;
      gauges.push_back(GaugeReference{reader.line(), pattern.text, true});
    }
    // `none` is consumed and leaves the id at its default.
    if (!reader.takeIf("none")) pattern.id = reader.uint32("area index (or none)");
  } else {
    fail(reader.line(), "unknown expectation '" + kind + "'");
  }
  return pattern;
}

// An empty field means the line did not give that modifier, which differs from a count of 0,
// written as `never`.
struct Modifiers {
  std::optional<TickRange> range;
  std::optional<std::int64_t> count;
};

// `value V`, `flags F`, a range and a count, in any order; `allowRangeAndCount` is false inside
// an order block, `allowCount` false for var.
Modifiers parseModifiers(Reader& reader, EffectPattern* pattern, const std::string& kind, bool allowRange,
                         bool allowCount, std::int64_t runTicks) {
  // Reads until the line is used up, so callers need no reader.end() afterwards. `pattern` is null
  // for var and order, which makes `value` and `flags` errors there.
  Modifiers modifiers;
  const auto setRange = [&](TickRange range) {
    if (!allowRange) fail(reader.line(), "a range does not belong here");
    if (modifiers.range) fail(reader.line(), "two ranges");
    // Reliable because expectations are only accepted after the run line has set the length. The
    // last tick may equal runTicks, one more than an action may use: with `run 100`, `at 100`
    // passes and `at 101` fails.
    if (range.last > runTicks)
      fail(reader.line(), "tick " + std::to_string(range.last) + " is after the end of the run (tick " +
                              std::to_string(runTicks) + ")");
    modifiers.range = range;
  };
  // `once`, `never` and `count N` all come through here, so any two of them on one line clash as
  // "two counts".
  const auto setCount = [&](std::int64_t count) {
    if (!allowCount) fail(reader.line(), "a count does not belong here");
    if (modifiers.count) fail(reader.line(), "two counts");
    modifiers.count = count;
  };
  while (!reader.atEnd()) {
    const std::string word = reader.bare("a modifier");
    if (word == "at") {
      const std::int64_t tick = reader.integer("tick", 0, kMaxRunTicks);
      setRange(TickRange{tick, tick});
    } else if (word == "in") {
      setRange(parseTicks(reader.bare("a range A..B"), reader.line()));
    } else if (word == "once") {
      setCount(1);
    } else if (word == "never") {
      setCount(0);
    } else if (word == "count") {
      setCount(reader.integer("count", 0, std::numeric_limits<std::int64_t>::max()));
    } else if (word == "value") {
      if (pattern == nullptr || pattern->kind != EffectKind::Key)
        fail(reader.line(), "'value' belongs to key, not " + kind);
      if (pattern->keyValue) fail(reader.line(), "two values");
      // Signed and unsigned spellings give the same 32 bits: -1 is stored as 4294967295.
      pattern->keyValue = static_cast<std::uint32_t>(reader.integer("key value", kInt32Min, kUint32Max));
    } else if (word == "flags") {
      if (pattern == nullptr || pattern->kind != EffectKind::Wave)
        fail(reader.line(), "'flags' belongs to wave, not " + kind);
      if (pattern->flags) fail(reader.line(), "two flags");
      pattern->flags = reader.uint32("flags");
    } else {
      fail(reader.line(), "unexpected '" + word + "' in expect " + kind);
    }
  }
  return modifiers;
}

// --- The parser -----------------------------------------------------------------------------------

class Parser {
 public:
  // Keeps views into `text`, not a copy, so the text must live until parse has returned.
  Parser(std::string_view text, std::string path) : lines_(splitLines(withoutByteOrderMark(text))) {
    scenario_.path = std::move(path);
  }

  // The words of the next line that has any (blank and comment lines are passed over); the line
  // itself, without a final CR, stays in lastLine_. Empty at the end of the file.
  std::optional<Reader> nextWords() {
    while (index_ < lines_.size()) {
      // Blank lines, comments, heredoc bodies and order blocks all advance index_, so this is the
      // line number an editor shows.
      const int lineNumber = static_cast<int>(index_) + 1;
      lastLine_ = withoutFinalCr(lines_[index_]);
      ++index_;
      // The words are copies, so a Reader stays usable after the parser has moved on to later
      // lines.
      auto words = splitWords(lastLine_, lineNumber);
      if (!words.empty()) return Reader(std::move(words), lineNumber);
    }
    return std::nullopt;
  }

  Scenario parse() {
    while (std::optional<Reader> reader = nextWords()) line(*reader, lastLine_);
    if (runLine_ == 0) fail(std::max(1, static_cast<int>(lines_.size())), "no run line");
    checkAfterParse();
    // Moves the result out, so parse can be called once per Parser.
    return std::move(scenario_);
  }

 private:
  // The phase only moves forward. Actions may be absent: a run line leads from Setup straight to
  // Expectations.
  enum class Phase { Setup, Actions, Expectations };

  // `raw` is a copy of the view in lastLine_, so it still shows this line after an order block has
  // read further lines.
  void line(Reader& reader, std::string_view raw) {
    const Word& first = reader.take("a keyword");
    if (first.quoted) fail(reader.line(), "a line cannot start with a string");
    const std::string keyword = first.text;
    if (keyword[0] == '@') {
      if (phase_ == Phase::Expectations) fail(reader.line(), "timed actions come before the run line");
      phase_ = Phase::Actions;
      // The tick is attached to the @, as in `@5 click` or `@5..9 ramp`; the rest of the line is
      // left in the reader for timed.
      timed(reader, parseTicks(keyword.substr(1), reader.line()));
    } else if (keyword == "run") {
      if (runLine_ != 0)
        fail(reader.line(), "a second run line (the first is line " + std::to_string(runLine_) + ")");
      scenario_.runTicks = reader.integer("tick count", 0, kMaxRunTicks);
      reader.end();
      // Set only after the whole line has been accepted; from here runTicks is final and the
      // expectations can be checked against it.
      runLine_ = reader.line();
      scenario_.runLine = runLine_;
      phase_ = Phase::Expectations;
    } else if (keyword == "expect") {
      if (phase_ != Phase::Expectations) fail(reader.line(), "expectations come after the run line");
      expectation(reader, raw);
    } else if (isSetupKeyword(keyword)) {
      // A line starting with `ipc` lands here, since the timed form starts with @. After the first
      // @ line it is therefore refused as a set-up line.
      if (phase_ != Phase::Setup)
        fail(reader.line(), "'" + keyword + "' is a set-up line and belongs before the first @ line");
      setup(reader, keyword);
    } else if (isTimedKeyword(keyword)) {
      fail(reader.line(), "'" + keyword + "' is a timed action and needs a tick (@T)");
    } else {
      fail(reader.line(), "unknown keyword '" + keyword + "'");
    }
  }

  static bool isSetupKeyword(const std::string& word) {
    return word == "clock" || word == "rate" || word == "panel" || word == "without" || word == "ipc" ||
           word == "file" || word == "folder";
  }
  // Used only to give a better message when the @T is missing.
  static bool isTimedKeyword(const std::string& word) {
    return word == "token" || word == "var" || word == "ramp" || word == "click" || word == "window";
  }

  // `seen` is the line of the earlier occurrence, or 0. Recording the line rather than a flag lets
  // the message point at the first one.
  void once(int& seen, const Reader& reader, const char* what) {
    if (seen != 0)
      fail(reader.line(), std::string("a second ") + what + " line (the first is line " + std::to_string(seen) + ")");
    seen = reader.line();
  }

  void setup(Reader& reader, const std::string& keyword) {
    if (keyword == "clock") {
      once(clockLine_, reader, "clock");
      const std::string text = reader.bare("a UTC time (2006-06-06T12:40Z) or now");
      if (text == "now") {
        scenario_.realClock = true;
      } else {
        const auto start = parseClock(text);
        if (!start) fail(reader.line(), "bad clock '" + text + "' (write it as 2006-06-06T12:40Z)");
        scenario_.clock.start = *start;
      }
    } else if (keyword == "rate") {
      once(rateLine_, reader, "rate");
      const double rate = reader.number("ticks per second");
      // Written as a negation so that NaN is refused along with zero and negative rates.
      if (!(rate > 0.0) || std::isinf(rate)) fail(reader.line(), "rate must be a positive number of ticks per second");
      scenario_.clock.rate = rate;
    } else if (keyword == "panel") {
      once(panelLine_, reader, "panel");
      if (reader.atEnd()) fail(reader.line(), "panel needs at least one gauge");
      while (!reader.atEnd()) {
        std::string name = reader.name("a gauge name");
        // The reference is made first, from a copy, because the next statement moves the name
        // away. A gauge named twice is recorded twice.
        scenario_.gaugeReferences.push_back(GaugeReference{reader.line(), name, false});
        scenario_.panel.push_back(std::move(name));
      }
    } else if (keyword == "without") {
      if (reader.atEnd()) fail(reader.line(), "without needs a variable name");
      while (!reader.atEnd()) {
        std::string name = reader.string("a variable name");
        // An unknown name is an error here, so a misspelt variable does not pass unnoticed.
        if (!isLookedUpName(name))
          fail(reader.line(), "\"" + name + "\" is not a name the panel's other gauges create");
        scenario_.without.push_back(std::move(name));
      }
    } else if (keyword == "ipc") {
      const std::string word = reader.bare("on, off, byte, word or double");
      if (word == "on" || word == "off") {
        reader.end();
        // May be repeated, and the last one wins. Presets may stand before `ipc on`, so whether
        // they are allowed is decided in checkAfterParse.
        scenario_.ipcOn = word == "on";
      } else {
        scenario_.ipcPresets.push_back(parseIpcPreset(reader, word));
      }
    } else if (keyword == "file") {
      FileSetup file;
      file.line = reader.line();
      file.path = reader.string("a path");
      checkRelativePath(file.path, file.line);
      if (!reader.atEnd()) {
        const std::string marker = reader.bare("<<TAG");
        // Three characters are the two `<` and at least one for the tag; an empty tag would end
        // the text at the first blank line.
        if (marker.size() < 3 || marker.compare(0, 2, "<<") != 0)
          fail(reader.line(), "expected <<TAG after the path, found '" + marker + "'");
        // The opening line is finished before the body is read, so an extra word is reported
        // instead of a wrong or unterminated heredoc.
        reader.end();
        file.content = heredoc(marker.substr(2), file.line);
      }
      scenario_.files.push_back(std::move(file));
    } else if (keyword == "folder") {
      FileSetup folder;
      folder.line = reader.line();
      folder.folder = true;
      folder.path = reader.string("a path");
      checkRelativePath(folder.path, folder.line);
      reader.end();
      scenario_.files.push_back(std::move(folder));
    }
    // Catches words left after clock and rate. The other branches have used up their line by now,
    // and for them it does nothing.
    reader.end();
  }

  // The lines up to the first one that is exactly the tag (a final CR and trailing blanks ignored).
  std::string heredoc(const std::string& tag, int openedAt) {
    // Body lines skip splitWords, so `#`, quotes and keywords in them are plain content. The raw
    // line is appended with its CR and blanks, so CRLF text keeps its line ends. Blanks before the
    // tag do matter: an indented tag is still part of the body.
    std::string body;
    while (index_ < lines_.size()) {
      const std::string_view raw = lines_[index_];
      ++index_;
      std::string_view trimmed = withoutFinalCr(raw);
      while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
      if (trimmed == tag) return body;
      body.append(raw);
      body.push_back('\n');
    }
    // Reported at the line that opened the heredoc, because the search has run to the end of the
    // file by then.
    fail(openedAt, "heredoc <<" + tag + " is not terminated");
  }

  // Takes the words after the @ part. The ticks are stored unchecked against the run, whose length
  // comes later in the file.
  void timed(Reader& reader, TickRange ticks) {
    Action action;
    action.line = reader.line();
    action.ticks = ticks;
    const std::string keyword = reader.bare("an action");
    if (keyword == "token") {
      action.kind = Action::Kind::Token;
      action.id = reader.uint32("token id");
      reader.keyword("=");
      action.value = reader.number("value");
    } else if (keyword == "var") {
      action.kind = Action::Kind::Var;
      action.name = reader.string("a variable name");
      reader.keyword("=");
      action.value = reader.number("value");
    } else if (keyword == "ramp") {
      const std::string target = reader.bare("token or var");
      if (target == "token") {
        action.kind = Action::Kind::RampToken;
        action.id = reader.uint32("token id");
      } else if (target == "var") {
        action.kind = Action::Kind::RampVar;
        action.name = reader.string("a variable name");
      } else {
        fail(reader.line(), "expected token or var after ramp, found '" + target + "'");
      }
      action.value = reader.number("start value");
      // The arrow must have blanks around it: `0 -> 5` is three words, but `0->5` is one and fails
      // as the start value.
      reader.keyword("->");
      action.to = reader.number("end value");
    } else if (keyword == "click") {
      action.kind = Action::Kind::Click;
      action.name = reader.name("a gauge name");
      scenario_.gaugeReferences.push_back(GaugeReference{reader.line(), action.name, true});
      action.x = static_cast<std::int32_t>(reader.integer("x", kInt32Min, kInt32Max));
      action.y = static_cast<std::int32_t>(reader.integer("y", kInt32Min, kInt32Max));
    } else if (keyword == "window") {
      action.kind = Action::Kind::Window;
      action.id = reader.uint32("window id");
      const std::string state = reader.bare("show or hide");
      if (state != "show" && state != "hide") fail(reader.line(), "expected show or hide, found '" + state + "'");
      action.show = state == "show";
    } else if (keyword == "ipc") {
      // Must be tested before isSetupKeyword, which also knows `ipc` and would refuse the timed
      // form.
      action.kind = Action::Kind::Ipc;
      action.preset = parseIpcPreset(reader, reader.bare("byte, word or double"));
    } else if (isSetupKeyword(keyword)) {
      fail(reader.line(), "'" + keyword + "' is a set-up line and takes no tick");
    } else {
      fail(reader.line(), "unknown action '" + keyword + "'");
    }
    reader.end();
    scenario_.actions.push_back(std::move(action));
  }

  void expectation(Reader& reader, std::string_view raw) {
    Expectation expectation;
    expectation.line = reader.line();
    // The line as written, with any comment at its end, but without the blanks around it.
    expectation.source = trimmed(raw);
    const std::string kind = reader.bare("what to expect");
    const std::int64_t run = scenario_.runTicks;
    if (kind == "var") {
      expectation.kind = Expectation::Kind::Var;
      expectation.varName = reader.string("a variable name");
      reader.keyword("=");
      expectation.varValue = reader.number("value");
      // A var takes a range but no count; asking for one is an error.
      expectation.range = parseModifiers(reader, nullptr, kind, true, false, run).range;
    } else if (kind == "file") {
      expectation.kind = Expectation::Kind::File;
      expectation.path = reader.string("a path");
      checkRelativePath(expectation.path, reader.line());
      const std::string check = reader.bare("contains, line or missing");
      if (check == "contains") {
        expectation.fileCheck = FileCheck::Contains;
        expectation.fileText = reader.string("the text");
      } else if (check == "line") {
        expectation.fileCheck = FileCheck::Line;
        expectation.fileText = reader.string("the line");
      } else if (check == "missing") {
        expectation.fileCheck = FileCheck::Missing;
      } else {
        fail(reader.line(), "expected contains, line or missing, found '" + check + "'");
      }
      reader.end();
    } else if (kind == "order") {
      expectation.kind = Expectation::Kind::Order;
      // The range stands on the opening line and belongs to the whole block; its items may not
      // have their own.
      expectation.range = parseModifiers(reader, nullptr, kind, true, false, run).range;
      orderItems(expectation);
    } else {
      expectation.kind = Expectation::Kind::Effect;
      // Any other word is handed over as the kind of an effect, and parseSubject reports it if it
      // is unknown.
      expectation.pattern = parseSubject(reader, kind, scenario_.gaugeReferences);
      const Modifiers modifiers = parseModifiers(reader, &expectation.pattern, kind, true, true, run);
      expectation.range = modifiers.range;
      expectation.count = modifiers.count;
    }
    scenario_.expectations.push_back(std::move(expectation));
  }

  void orderItems(Expectation& expectation) {
    // Takes lines through nextWords, so blank and comment lines are allowed inside the block and
    // the main loop goes on after `end`.
    while (std::optional<Reader> next = nextWords()) {
      Reader& reader = *next;
      const int lineNumber = reader.line();
      const std::string_view raw = lastLine_;
      const std::string kind = reader.bare("an effect or end");
      if (kind == "end") {
        reader.end();
        if (expectation.order.empty()) fail(lineNumber, "expect order lists no effects");
        return;
      }
      // These are refused by name; otherwise parseSubject would call them unknown, although they
      // are valid outside a block.
      if (kind == "var" || kind == "file" || kind == "order" || kind == "expect")
        fail(lineNumber, "'" + kind + "' cannot stand in an expect order block");
      OrderItem item;
      item.line = lineNumber;
      item.source = trimmed(raw);
      item.pattern = parseSubject(reader, kind, scenario_.gaugeReferences);
      // The returned range and count are not needed, since both are forbidden here. The call still
      // matters: it stores `value` and `flags` in the pattern and refuses leftover words.
      parseModifiers(reader, &item.pattern, kind, false, false, scenario_.runTicks);
      expectation.order.push_back(std::move(item));
    }
    fail(expectation.line, "expect order without end");
  }

  static std::string trimmed(std::string_view raw) {
    while (!raw.empty() && isBlank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && isBlank(raw.back())) raw.remove_suffix(1);
    return std::string(raw);
  }

  // Holds the checks that depend on later lines: the run length for actions, and the final `ipc
  // on` or `off` for presets and timed ipc.
  void checkAfterParse() {
    for (const Action& action : scenario_.actions) {
      // Actions happen on ticks 0 to runTicks - 1, so with `run 100` an action at 99 is the last
      // that fits and one at 100 fails.
      if (action.ticks.last >= scenario_.runTicks)
        fail(action.line, "tick " + std::to_string(action.ticks.last) + " is beyond the run (ticks 0.." +
                              std::to_string(scenario_.runTicks - 1) + ")");
      if (action.kind == Action::Kind::Ipc && !scenario_.ipcOn)
        fail(action.line, "the IPC data module is off (add 'ipc on')");
    }
    for (const IpcPreset& preset : scenario_.ipcPresets)
      if (!scenario_.ipcOn) fail(preset.line, "the IPC data module is off (add 'ipc on')");
  }

  std::vector<std::string_view> lines_;
  // The next unread line, shared by nextWords and heredoc; each line must be counted once, or
  // later messages name the wrong line.
  std::size_t index_ = 0;
  std::string_view lastLine_;
  Phase phase_ = Phase::Setup;
  Scenario scenario_;
  // These four hold the line where each keyword was first accepted, with 0 for not yet.
  int runLine_ = 0;
  int clockLine_ = 0;
  int rateLine_ = 0;
  int panelLine_ = 0;
};

}  // namespace

// The first mistake ends the parse, and the partly filled scenario is dropped with the Parser.
// Only Failure is caught, so an exception such as std::bad_alloc still reaches the caller. The
// message has the form path:line: text.
std::variant<Scenario, ParseFailure> parseScenario(std::string_view text, const std::string& path) {
  try {
    return Parser(text, path).parse();
  } catch (const Failure& failure) {
    return ParseFailure{path + ":" + std::to_string(failure.line) + ": " + failure.message};
  }
}

}  // namespace kavelsim
