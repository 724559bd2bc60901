// The lowest layer of the scenario language: lines, the words of a line, and a reader that takes them
// from left to right with messages that say what it wanted and what it found.
#ifndef KAVELSIM_SCENARIO_WORDS_H
#define KAVELSIM_SCENARIO_WORDS_H

#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace kavelsim {

// A mistake on one line of a scenario; the parser records it and goes on with the next line.
struct ScenarioError {
  int line = 0;
  std::string message;
};

[[noreturn]] void failAt(int line, std::string message);

struct Word {
  std::string text;
  bool quoted = false;
};

bool isBlank(char c);

std::vector<std::string_view> splitLines(std::string_view text);
// Editors on Windows often start a UTF-8 file with a byte order mark.
std::string_view withoutByteOrderMark(std::string_view text);
std::string_view withoutFinalCr(std::string_view line);
std::string trimmedLine(std::string_view raw);

// Words separated by blanks; "=" is a word of its own; strings in double quotes have no escapes;
// `#` outside a string ends the line.
std::vector<Word> splitWords(std::string_view line, int lineNumber);

// Text of the scenario as a message shows it: control characters and bytes that are not UTF-8 as
// \xNN (tab, CR and LF as \t, \r, \n), and anything longer than a line's worth cut in the middle
// ("gauges/Kavel_cfg/...ound/ai9_start.wav"), so that the file name at its end stays readable.
std::string shown(std::string_view text);
// shown(text) between two marks: 'word' or "string".
std::string quotedText(std::string_view text, char mark);

// The entries of `names` nearest to `word` in spelling (capitals ignored; a swap of two neighbours
// counts as one edit), at most `most`, closest first; none when nothing is near.
std::vector<std::string> nearestNames(std::string_view word, const std::vector<std::string>& names, std::size_t most = 3);
// ` (did you mean "a" or "b"?)`, or empty; `quote` is the mark around each name.
std::string didYouMean(const std::vector<std::string>& suggestions, std::string_view quote = "\"");
// "a, b, c or d".
std::string listed(const std::vector<std::string>& words);

// Reads the words of one line from left to right. Every method that takes a word names what it
// wants; a mistake throws ScenarioError with that name and the word found.
class Reader {
 public:
  Reader(std::vector<Word> words, int line) : words_(std::move(words)), line_(line) {}

  int line() const { return line_; }
  const std::vector<Word>& words() const { return words_; }
  bool atEnd() const { return next_ >= words_.size(); }
  const Word* peek() const { return atEnd() ? nullptr : &words_[next_]; }

  const Word& take(const char* what);
  std::string bare(const char* what);
  std::string string(const char* what);
  // A gauge name, bare or quoted.
  std::string name(const char* what) { return take(what).text; }
  void keyword(const char* expected);
  bool takeIf(const char* expected);
  double number(const char* what);
  std::int64_t integer(const char* what, std::int64_t minimum, std::int64_t maximum);
  std::uint32_t uint32(const char* what);
  // The line must end here: a word left over is named with what came before it.
  void end();

 private:
  std::vector<Word> words_;
  std::size_t next_ = 0;
  int line_;
  std::string last_;  // what the last word taken was, for `end`
};

}  // namespace kavelsim

#endif
