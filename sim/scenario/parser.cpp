// The scenario language: set-up lines, timed actions, one run line, expectations. The parser reads
// line by line; a heredoc or an `expect order` block takes the lines that follow it. A line with a
// mistake is recorded and skipped (with its heredoc or block), so one run names every mistake.
#include "sim/scenario/parser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/interface/known_names.h"
#include "sim/scenario/ground_lines.h"
#include "sim/scenario/numbers.h"
#include "sim/scenario/setup.h"
#include "sim/scenario/subjects.h"

namespace kavelsim {
namespace {

// A click's x and y are read as 64-bit integers held to these two limits, so the casts to 32 bits
// in timed() cannot change a value.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// This list decides which words line() hands to setup(); the branches in setup() do the work, so a
// new word needs both. "ipc" stands here and in kActionWords: without a tick it is a set-up line,
// after @T it is an action.
const std::vector<std::string> kSetupWords = {"clock", "rate", "panel", "without", "ipc", "file", "folder", "ground", "cockpit"};
// Used for messages only: to say that an action lacks its tick, and to list and suggest actions.
// timed() tells the actions apart with its own chain of branches.
const std::vector<std::string> kActionWords = {"token", "var", "ramp", "click", "window", "ipc", "position"};

bool isOneOf(const std::string& word, const std::vector<std::string>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// A block of lines that a line opens: a heredoc or an `expect order` block.
struct BlockStart {
  // For Heredoc the tag is the text after "<<"; for Order it stays empty, because the word `end`
  // closes such a block.
  enum class Kind : std::uint8_t { None, Heredoc, Order } kind = Kind::None;
  std::string tag;
};

// Judges a line from its words alone, before it is parsed, so that parse() still knows which lines
// belong to it when the parsing fails. Only an unquoted word counts: a path written as "<<x" in
// quotes opens nothing.
BlockStart blockStart(const std::vector<Word>& words) {
  if (words.size() >= 2 && !words[0].quoted && words[0].text == "file") {
    // The last word is looked at, not the third, so `file "a.txt" junk <<END` is still known as a
    // heredoc when setup() stops at junk. The length of at least 3 asks for a tag of one character
    // or more after "<<".
    const Word& last = words.back();
    if (!last.quoted && last.text.size() >= 3 && last.text.compare(0, 2, "<<") == 0)
      return BlockStart{BlockStart::Kind::Heredoc, last.text.substr(2)};
  }
  if (words.size() >= 2 && !words[0].quoted && words[0].text == "expect" && !words[1].quoted && words[1].text == "order")
    return BlockStart{BlockStart::Kind::Order, {}};
  return {};
}

// Reads one scenario in a single pass and is then used up, as parse() moves the result out. Each
// line with words goes through line() to setup(), timed() or expectation(), which throw a
// ScenarioError at the first mistake; parse() catches it, records it and goes on with the next
// line. index_ is the shared position: heredoc() and orderItems() move it on, so the main loop
// never sees the lines of a block they have read.
class Parser {
 public:
  // lines_ holds views, not copies, so the scenario's text must outlive the parser.
  Parser(std::string_view text, std::string path) : lines_(splitLines(withoutByteOrderMark(text))) {
    reading_.scenario.path = std::move(path);
  }

  // The whole file is read and every check made, whatever the mistakes: the report holds the first
  // ones in line order, whichever check found them.
  ScenarioReading parse() {
    while (std::optional<Reader> reader = nextWords()) {
      const BlockStart block = blockStart(reader->words());
      // Cleared for each line, since it answers one question for the catch below: did this line
      // already read its own block?
      blockTaken_ = false;
      try {
        // lastLine_ is passed by value because an order block moves it on to later lines, while
        // the expectation still needs the text of its own line.
        line(*reader, lastLine_);
      } catch (const ScenarioError& error) {
        report(error);
        // Skipping a block that was already read would look for its end a second time and swallow
        // the good lines after it.
        if (!blockTaken_) skipBlock(block, reader->line());
      }
    }
    // The mistake is placed on the last line of the file; the max keeps the number at 1 or more
    // when the text has no lines.
    if (runLine_ == 0) report(ScenarioError{std::max(1, static_cast<int>(lines_.size())), "no run line (a scenario runs with `run N`, N ticks)"});
    checkAfterParse();
    // Errors are kept in order as they arrive, but warnings are only appended, so they are sorted
    // here. The stable sort leaves those of one line in the order they were found.
    std::stable_sort(reading_.warnings.begin(), reading_.warnings.end(),
                     [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
    return std::move(reading_);
  }

 private:
  // The phase only moves forward: the first @ line ends Setup and the run line starts
  // Expectations. A file without actions goes straight from Setup to Expectations.
  enum class Phase { Setup, Actions, Expectations };

  Scenario& scenario() { return reading_.scenario; }

  // Keeps the errors of the lowest lines, at most kMostScenarioErrors, so that a file of any length
  // and any number of mistakes needs the same memory.
  void report(const ScenarioError& error) {
    std::vector<ScenarioError>& errors = reading_.errors;
    const auto byLine = [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; };
    // upper_bound puts a new error after those already held for the same line, so they stay in the
    // order they were found.
    errors.insert(std::upper_bound(errors.begin(), errors.end(), error, byLine), error);
    if (errors.size() > kMostScenarioErrors) {
      // The list is sorted, so the last entry has the highest line. An error found late by
      // checkAfterParse() on an early line therefore pushes out one from further down, and
      // moreErrors tells that something was dropped.
      errors.pop_back();
      reading_.moreErrors = true;
    }
  }

  // The words of the next line that has any (blank and comment lines are passed over); the line
  // itself, without a final CR, stays in lastLine_. Empty at the end of the file. A line whose words
  // cannot be split is reported and passed over.
  std::optional<Reader> nextWords() {
    while (index_ < lines_.size()) {
      const int lineNumber = static_cast<int>(index_) + 1;
      lastLine_ = withoutFinalCr(lines_[index_]);
      // Moved on before the words are split, so a line that cannot be split is not read again and
      // the loop ends.
      ++index_;
      try {
        auto words = splitWords(lastLine_, lineNumber);
        if (!words.empty()) return Reader(std::move(words), lineNumber);
      } catch (const ScenarioError& error) {
        report(error);
      }
    }
    return std::nullopt;
  }

  // After a mistake on the line that opens it, the block's lines are still the block's.
  void skipBlock(const BlockStart& block, int openedAt) {
    // The block is read by the same methods as a good one and the result thrown away, so mistakes
    // inside an order block are still reported. The catch is needed because parse() calls this
    // from its own handler, where a block without an end would otherwise stop the whole reading.
    try {
      if (block.kind == BlockStart::Kind::Heredoc) {
        heredoc(block.tag, openedAt);
      } else if (block.kind == BlockStart::Kind::Order) {
        Expectation ignored;
        ignored.line = openedAt;
        orderItems(ignored);
      }
    } catch (const ScenarioError& error) {
      report(error);
    }
  }

  void line(Reader& reader, std::string_view raw) {
    const Word& first = reader.take("a keyword");
    if (first.quoted) failAt(reader.line(), "a line cannot start with a string");
    const std::string keyword = first.text;
    if (keyword[0] == '@') {
      if (phase_ == Phase::Expectations) failAt(reader.line(), "timed actions come before the run line");
      // Set before the ticks and the action are parsed, so an @ line with a mistake still ends the
      // set-up part.
      phase_ = Phase::Actions;
      timed(reader, parseTicks(keyword.substr(1), reader.line()));
    } else if (keyword == "run") {
      if (runLine_ != 0)
        failAt(reader.line(), "a second run line (the first is line " + std::to_string(runLine_) + ")");
      // Recorded before the tick count is read: a run line with a bad count still counts as the
      // run line, so the file is not also told that it has none and the expectations below it are
      // still accepted.
      runLine_ = reader.line();
      scenario().runLine = runLine_;
      phase_ = Phase::Expectations;
      // Until the length is known, no tick is beyond it.
      scenario().runTicks = kMaxRunTicks;
      runLengthKnown_ = false;
      scenario().runTicks = reader.integer("tick count", 0, kMaxRunTicks);
      // Reached only when the count was read. If integer() throws, the flag stays false and
      // checkAfterParse() leaves out the checks that need the real length.
      runLengthKnown_ = true;
      reader.end();
    } else if (keyword == "expect") {
      // An expectation's modifiers are checked against the run length, which is set by the run
      // line; this order makes sure it is there.
      if (phase_ != Phase::Expectations) failAt(reader.line(), "expectations come after the run line");
      expectation(reader, raw);
    } else if (isOneOf(keyword, kSetupWords)) {
      if (phase_ != Phase::Setup)
        failAt(reader.line(), "'" + keyword + "' is a set-up line and belongs before the first @ line");
      setup(reader, keyword);
    } else if (isOneOf(keyword, kActionWords)) {
      failAt(reader.line(), "'" + keyword + "' is a timed action and needs a tick (@T)");
    } else {
      // A copy, extended with the two words that have their own branches above, so that the
      // message lists and suggests them too.
      std::vector<std::string> words = kSetupWords;
      words.insert(words.end(), {"run", "expect"});
      failAt(reader.line(), "unknown keyword '" + shown(keyword) + "' (a line starts with @T or @A..B, " + listed(words) +
                                ")" + didYouMean(nearestNames(keyword, words), "'"));
    }
  }

  // `seen` holds the line of the first use, with 0 for none. It is set before the rest of the line
  // is parsed, so a first line with a mistake counts, and it is not overwritten, so a third line
  // still points to the first.
  void once(int& seen, const Reader& reader, const char* what) {
    if (seen != 0)
      failAt(reader.line(), std::string("a second ") + what + " line (the first is line " + std::to_string(seen) + ")");
    seen = reader.line();
  }

  void setup(Reader& reader, const std::string& keyword) {
    if (keyword == "clock") {
      once(clockLine_, reader, "clock");
      const std::string text = reader.bare("a UTC time (2006-06-06T12:40Z) or now");
      if (text == "now") {
        // With the real clock there is no start time to store, and the warning about the final
        // year is left out.
        scenario().realClock = true;
      } else {
        const auto start = parseClock(text);
        if (!start)
          failAt(reader.line(), "bad clock '" + shown(text) +
                                    "' (write it as 2006-06-06T12:40Z or 2006-06-06T12:40:30Z, a year from 1601 to 9999)");
        scenario().clock.start = *start;
      }
    } else if (keyword == "rate") {
      once(rateLine_, reader, "rate");
      const double rate = reader.number("ticks per second");
      // Written as a negated range so that a NaN is refused: both comparisons are false for it,
      // while `rate < low || rate > high` would let it through.
      if (!(rate >= kSlowestRate && rate <= kFastestRate))
        failAt(reader.line(), "rate " + formatNumber(rate) + " is out of range (a rate is " + formatFixed(kSlowestRate, 3) +
                                  " to " + formatFixed(kFastestRate, 0) + " ticks per second)");
      scenario().clock.rate = rate;
    } else if (keyword == "panel") {
      once(panelLine_, reader, "panel");
      if (reader.atEnd()) failAt(reader.line(), "panel needs at least one gauge");
      while (!reader.atEnd()) {
        std::string name = reader.name("a gauge name");
        // The name is copied into the reference first and moved into the panel after; the other
        // way round the reference would get a moved-from string.
        scenario().gaugeReferences.push_back(GaugeReference{reader.line(), name, false});
        scenario().panel.push_back(std::move(name));
      }
    } else if (keyword == "without") {
      if (reader.atEnd()) failAt(reader.line(), "without needs a variable name");
      while (!reader.atEnd()) {
        std::string name = reader.string("a variable name");
        if (!isLookedUpName(name))
          failAt(reader.line(), "\"" + shown(name) + "\" is not a name the panel's other gauges create" +
                                    didYouMean(nearestNames(name, lookedUpNames())));
        scenario().without.push_back(std::move(name));
      }
    } else if (keyword == "ipc") {
      const std::string word = reader.bare("on, off, byte, word or double");
      if (word == "on" || word == "off") {
        reader.end();
        // A later `ipc on` or `ipc off` replaces an earlier one. Presets may come before it,
        // because checkAfterParse() looks at the final state only.
        scenario().ipcOn = word == "on";
      } else {
        scenario().ipcPresets.push_back(parseIpcPreset(reader, word));
      }
    } else if (keyword == "file") {
      FileSetup file;
      file.line = reader.line();
      file.path = reader.string("a path");
      std::optional<std::string> tag;
      if (!reader.atEnd()) {
        const std::string marker = reader.bare("<<TAG");
        // The same test as in blockStart(), so both agree on what a heredoc marker is.
        if (marker.size() < 3 || marker.compare(0, 2, "<<") != 0)
          failAt(reader.line(), "expected <<TAG after the path, found '" + shown(marker) + "'");
        tag = marker.substr(2);
      }
      // The body is taken before the path is checked and before the line is tested for extra
      // words. In `file "a.txt" <<END extra` the last word is not the marker, so blockStart() sees
      // no block; reading it here keeps its lines from being parsed as scenario lines when end()
      // fails.
      if (tag) file.content = heredoc(*tag, file.line);
      checkRelativePath(file.path, file.line);
      reader.end();
      scenario().files.push_back(std::move(file));
    } else if (keyword == "folder") {
      FileSetup folder;
      folder.line = reader.line();
      folder.folder = true;
      folder.path = reader.string("a path");
      checkRelativePath(folder.path, folder.line);
      scenario().files.push_back(std::move(folder));
    } else if (keyword == "ground") {
      // A ground line that is wrong may be the `ground on` meant: the lines after it are not told the
      // model is off on top.
      const bool wrongBefore = groundLineWrong_;
      // Assumed wrong until proven right: if ground_.line() throws, the reset below is skipped and
      // the flag stays true. wrongBefore keeps a mistake on an earlier ground line from being
      // forgotten.
      groundLineWrong_ = true;
      ground_.line(reader, scenario().ground);
      groundLineWrong_ = wrongBefore;
    } else if (keyword == "cockpit") {
      once(cockpitLine_, reader, "cockpit");
      const std::string state = reader.bare("parked");
      if (state != "parked")
        failAt(reader.line(), "expected parked after cockpit, found '" + shown(state) + "'" +
                                  didYouMean(nearestNames(state, {"parked"}), "'"));
      // Checked before the actions are added, so `cockpit parked extra` adds none.
      reader.end();
      // Set-up lines come before every @ line: these are the first actions of tick 0.
      appendParkedCockpit(scenario().actions, reader.line());
    }
    // The common check that nothing is left on the line. It comes after the values are stored, so
    // a line with an extra word is reported although its setting has been taken.
    reader.end();
  }

  // The lines up to the first one that is exactly the tag (a final CR and trailing blanks ignored).
  std::string heredoc(const std::string& tag, int openedAt) {
    // Set first, so that a heredoc without its tag, which has then used up the rest of the file,
    // is not skipped again by parse().
    blockTaken_ = true;
    std::string body;
    while (index_ < lines_.size()) {
      const std::string_view raw = lines_[index_];
      ++index_;
      std::string_view trimmed = withoutFinalCr(raw);
      while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
      // Only the end of the line was trimmed, so an indented tag is content and does not close the
      // heredoc.
      if (trimmed == tag) return body;
      // The untrimmed line goes in, with its trailing blanks and any CR, and each line gets a
      // newline: the lines a and b give "a\nb\n", and a tag right after the opening line gives an
      // empty body.
      body.append(raw);
      body.push_back('\n');
    }
    failAt(openedAt, "heredoc <<" + shown(tag) + " is not terminated (a line of " + shown(tag) + " alone ends it)");
  }

  // Builds the action in a local and appends it only after end() has passed, so a line with a
  // mistake leaves no half-filled action in the scenario.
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
        failAt(reader.line(), "expected token or var after ramp, found '" + shown(target) + "'");
      }
      // `value` is the start of the ramp and `to` its end; the other actions that carry a number
      // use `value` alone.
      action.value = reader.number("start value");
      reader.keyword("->");
      action.to = reader.number("end value");
    } else if (keyword == "click") {
      action.kind = Action::Kind::Click;
      action.name = reader.name("a gauge name");
      // Recorded before the coordinates are read, so the gauge name is kept for checking even when
      // x or y is wrong.
      scenario().gaugeReferences.push_back(GaugeReference{reader.line(), action.name, true});
      action.x = static_cast<std::int32_t>(reader.integer("x", kInt32Min, kInt32Max));
      action.y = static_cast<std::int32_t>(reader.integer("y", kInt32Min, kInt32Max));
    } else if (keyword == "window") {
      action.kind = Action::Kind::Window;
      action.id = reader.uint32("window id");
      const std::string state = reader.bare("show or hide");
      if (state != "show" && state != "hide")
        failAt(reader.line(), "expected show or hide, found '" + shown(state) + "'");
      action.show = state == "show";
    } else if (keyword == "ipc") {
      action.kind = Action::Kind::Ipc;
      // The preset's first word is taken from the reader before parseIpcPreset() runs, as in
      // setup(), so it goes on from the word after it.
      action.preset = parseIpcPreset(reader, reader.bare("byte, word or double"));
    } else if (keyword == "position") {
      action.kind = Action::Kind::Position;
      // Set-up words are tested only after the actions, so `ipc`, which is both, has been handled
      // by its own branch and does not end up there.
      action.place = parseGroundPlace(reader);
    } else if (isOneOf(keyword, kSetupWords)) {
      failAt(reader.line(), "'" + keyword + "' is a set-up line and takes no tick");
    } else {
      failAt(reader.line(), "unknown action '" + shown(keyword) + "' (the actions are " + listed(kActionWords) + ")" +
                                didYouMean(nearestNames(keyword, kActionWords), "'"));
    }
    reader.end();
    scenario().actions.push_back(std::move(action));
  }

  // The two flags say what may follow the subject: `var` and `order` take a range, an effect takes
  // a range and a count, and an item in an order block takes neither.
  ModifierRules rules(bool range, bool count) const {
    return ModifierRules{range, count, reading_.scenario.runTicks};
  }

  void expectation(Reader& reader, std::string_view raw) {
    Expectation expectation;
    expectation.line = reader.line();
    expectation.source = trimmedLine(raw);
    const std::string kind = reader.bare("what to expect");
    if (kind == "var") {
      expectation.kind = Expectation::Kind::Var;
      expectation.varName = reader.string("a variable name");
      reader.keyword("=");
      expectation.varValue = reader.number("value");
      expectation.range = parseModifiers(reader, nullptr, kind, rules(true, false)).range;
    } else if (kind == "file") {
      expectation.kind = Expectation::Kind::File;
      expectation.path = reader.string("a path");
      // No block hangs on this line, so unlike in setup() the path can be checked at once.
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
        failAt(reader.line(), "expected contains, line or missing, found '" + shown(check) + "'");
      }
      reader.end();
    } else if (kind == "ground") {
      expectation.kind = Expectation::Kind::Ground;
      expectation.ground = parseGroundExpectation(reader, reading_.scenario.runTicks, expectation.range);
    } else if (kind == "order") {
      expectation.kind = Expectation::Kind::Order;
      // The block's lines belong to it even when this line has a mistake.
      std::optional<ScenarioError> headerError;
      // The error is held back until orderItems() has read the block, then thrown so that the
      // expectation is not stored. An item's mistake may so be reported before the header's;
      // report() puts them in line order.
      try {
        expectation.range = parseModifiers(reader, nullptr, kind, rules(true, false)).range;
      } catch (const ScenarioError& error) {
        headerError = error;
      }
      orderItems(expectation);
      if (headerError) throw *headerError;
    } else {
      expectation.kind = Expectation::Kind::Effect;
      // Any other word is taken as the start of an effect, and parseSubject() gets it along with
      // the rest of the line. The pattern must be complete before the modifiers are read, since
      // parseModifiers() is given a pointer to it.
      expectation.pattern = parseSubject(reader, kind, scenario().gaugeReferences);
      const Modifiers modifiers = parseModifiers(reader, &expectation.pattern, kind, rules(true, true));
      expectation.range = modifiers.range;
      expectation.count = modifiers.count;
    }
    scenario().expectations.push_back(std::move(expectation));
  }

  // The effect lines of a block up to `end`; a mistake on one of them is recorded and the next read.
  void orderItems(Expectation& expectation) {
    // Set before anything is read, so parse() does not skip the block again when the header's
    // error or a missing `end` is thrown.
    blockTaken_ = true;
    bool anyItem = false;
    while (std::optional<Reader> next = nextWords()) {
      Reader& reader = *next;
      const int lineNumber = reader.line();
      const std::string_view raw = lastLine_;
      const Word* first = reader.peek();
      // Only an unquoted `end` closes the block. It does so even when words follow it or the block
      // is empty: that is reported here and the method still returns, so the next line is read as
      // an ordinary one.
      if (first != nullptr && !first->quoted && first->text == "end") {
        try {
          reader.take("end");
          reader.end();
          if (!anyItem) failAt(lineNumber, "expect order lists no effects");
        } catch (const ScenarioError& error) {
          report(error);
        }
        return;
      }
      // Set before the item is parsed, so a block whose only item has a mistake is not also told
      // that it lists no effects.
      anyItem = true;
      try {
        const std::string kind = reader.bare("an effect or end");
        // These words begin other kinds of lines. `expect` is among them because a forgotten `end`
        // makes the following expectations look like items.
        if (kind == "var" || kind == "file" || kind == "order" || kind == "ground" || kind == "expect")
          failAt(lineNumber, "'" + kind + "' cannot stand in an expect order block (the block lists effects: " +
                                 listed(effectSubjectWords()) + ")");
        OrderItem item;
        item.line = lineNumber;
        item.source = trimmedLine(raw);
        item.pattern = parseSubject(reader, kind, scenario().gaugeReferences);
        // Called for its checks on the rest of the line; the returned modifiers are not needed, as
        // neither a range nor a count is allowed here.
        parseModifiers(reader, &item.pattern, kind, rules(false, false));
        expectation.order.push_back(std::move(item));
      } catch (const ScenarioError& error) {
        report(error);
      }
    }
    // The loop ends without returning only at the end of the file, so the message points to the
    // line that opened the block.
    failAt(expectation.line, "expect order without end");
  }

  // Holds the checks that depend on lines further down or on the set-up as a whole, such as an
  // action's tick against the run length. They look at stored items only, and go through report()
  // instead of throwing, so one mistake does not hide the next.
  void checkAfterParse() {
    const Scenario& s = reading_.scenario;
    if (runLengthKnown_) {
      // Ticks count from 0 and `last` is included: with `run 100` the ticks are 0..99, so @99
      // passes and @100 is refused.
      for (const Action& action : s.actions)
        if (action.ticks.last >= s.runTicks)
          report(ScenarioError{action.line, "tick " + std::to_string(action.ticks.last) + " is beyond the run (ticks 0.." +
                                                std::to_string(s.runTicks - 1) + ")"});
    }
    for (const Action& action : s.actions)
      if (action.kind == Action::Kind::Ipc && !s.ipcOn)
        report(ScenarioError{action.line, "the IPC data module is off (add 'ipc on')"});
    for (const IpcPreset& preset : s.ipcPresets)
      if (!s.ipcOn) report(ScenarioError{preset.line, "the IPC data module is off (add 'ipc on')"});
    constexpr const char* kGroundOff = "the ground model is off (add 'ground on')";
    // A wrong ground line may have been the one to switch the model on, so both messages below are
    // held back when there was one.
    const bool groundOff = !s.ground.on && !groundLineWrong_;
    if (groundOff && ground_.firstSettingLine() != 0) report(ScenarioError{ground_.firstSettingLine(), kGroundOff});
    for (const Expectation& expectation : s.expectations)
      if (expectation.kind == Expectation::Kind::Ground && groundOff) report(ScenarioError{expectation.line, kGroundOff});
    for (const ScenarioError& mistake : groundTokenMistakes(s)) report(mistake);
    if (runLengthKnown_ && !s.realClock) warnAboutTheClock();
  }

  // The module saves the hour stamp at the end of the run; past its last year it saturates.
  void warnAboutTheClock() {
    const Scenario& s = reading_.scenario;
    // The time after the whole run, worked out from the start and the rate; a long run at a slow
    // rate can reach far past the start year.
    const kavel::platform::UtcTime end = s.clock.at(s.runTicks);
    if (end.year <= kLastStampYear) return;
    // The warning goes to the line most likely to be changed: the clock line, else the rate line,
    // else the run line. The last is always there, because this is called only when the run length
    // was read.
    const int line = clockLine_ != 0 ? clockLine_ : rateLine_ != 0 ? rateLine_ : runLine_;
    reading_.warnings.push_back(ScenarioError{
        line, "the clock reaches the year " + std::to_string(end.year) + " by the end of the run; the saved hour stamp holds hours up to " +
                  std::to_string(kLastStampYear) + "-12-31T23:00Z, so the module saves \"System\"/\"Time\" as 2147483647"});
  }

  std::vector<std::string_view> lines_;
  // The next line not yet read, counted from 0; the line numbers in messages are one higher.
  std::size_t index_ = 0;
  // For the main loop and orderItems() this is the current line. A heredoc reads lines_ directly
  // and leaves it alone.
  std::string_view lastLine_;
  Phase phase_ = Phase::Setup;
  ScenarioReading reading_;
  // Set by heredoc() and orderItems() as they start, read by parse() after a mistake.
  bool blockTaken_ = false;
  bool runLengthKnown_ = false;
  // For this and the line numbers below it, 0 means not seen, which works because lines are
  // counted from 1.
  int runLine_ = 0;
  int clockLine_ = 0;
  int rateLine_ = 0;
  int panelLine_ = 0;
  int cockpitLine_ = 0;
  // Kept for the whole file, because ground settings can be spread over several lines and are
  // checked against `ground on` only at the end.
  GroundSetupLines ground_;
  bool groundLineWrong_ = false;  // a `ground` line with a mistake
};

}  // namespace

// The parser is a temporary, so it lives no longer than this call and `text` need only last as
// long.
ScenarioReading readScenario(std::string_view text, const std::string& path) { return Parser(text, path).parse(); }

// Gives "path:line: message", for example "a.txt:12: a line cannot start with a string".
std::string describeError(const std::string& path, const ScenarioError& error) {
  return path + ":" + std::to_string(error.line) + ": " + error.message;
}

std::string describeWarning(const std::string& path, const ScenarioError& warning) {
  return path + ":" + std::to_string(warning.line) + ": warning: " + warning.message;
}

// All or nothing: a single error gives up the scenario and returns the messages joined, one to a
// line. Warnings do not make it fail and are not passed on; a caller who wants them, or
// moreErrors, uses readScenario().
std::variant<Scenario, ParseFailure> parseScenario(std::string_view text, const std::string& path) {
  ScenarioReading reading = readScenario(text, path);
  if (reading.errors.empty()) return std::move(reading.scenario);
  ParseFailure failure;
  for (const ScenarioError& error : reading.errors) failure.message += describeError(path, error) + "\n";
  // Drops the newline after the last message; there is at least one error at this point, so the
  // text is not empty.
  failure.message.pop_back();
  return failure;
}

}  // namespace kavelsim
