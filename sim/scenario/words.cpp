/*
 * Cuts scenario text into lines and words, hands the words out one at a time with their kinds
 * checked, and words the messages for what does not fit. Text flows from splitLines through
 * splitWords into a Reader, whose next_ marks the word to come and whose last_ remembers how to
 * name the one just taken. Every mistake leaves through failAt as a ScenarioError. Scenario text
 * quoted in a message goes through shown, so control characters and very long pieces cannot spoil
 * the output.
 */
#include "sim/scenario/words.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// A message shows at most this many characters of one piece of scenario text.
constexpr std::size_t kLongestShown = 60;
constexpr std::size_t kShownHead = 24;
// 60 - 24 - 3 = 33, so head, three dots and tail fill the limit exactly.
constexpr std::size_t kShownTail = kLongestShown - kShownHead - 3;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A byte without a short name becomes two hex digits: 0x1B is written \x1B.
std::string escapedByte(unsigned char byte) {
  switch (byte) {
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    default: return std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0xF];
  }
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t point = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above 0xF4
  // because they would pass 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text must be refused before its missing bytes are read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  const std::uint32_t smallest = length == 3 ? 0x800u : length == 4 ? 0x10000u : 0x80u;
  // Refuses overlong forms and surrogates. E0 9F BF has the right bit pattern but gives 0x7FF,
  // which belongs in two bytes.
  if (point < smallest || point > 0x10FFFFu || (point >= 0xD800u && point <= 0xDFFFu)) return 0;
  return length;
}

// Optimal string alignment distance, capitals ignored, worked out only as far as `limit`: a distance
// beyond it comes back as limit + 1. Only the cells within `limit` of the diagonal can hold so small a
// distance, so the work is that band's, and two names whose lengths differ by more are not compared.
std::size_t spellingDistance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t far = limit + 1;
  // The larger size comes first in the subtraction, since unsigned sizes would wrap below zero.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return far;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // The rows for i - 2, i - 1 and i. They start out as far, so a cell outside the band is never
  // mistaken for a near match.
  std::vector<std::size_t> before(b.size() + 1, far), previous(b.size() + 1, far), current(b.size() + 1, far);
  // Row zero: making j letters out of nothing costs j.
  for (std::size_t j = 0; j <= std::min(b.size(), limit); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const std::size_t first = i > limit ? i - limit : 1;
    const std::size_t last = std::min(b.size(), i + limit);
    // The cell left of the band. In column 0 it is the cost of dropping i letters; further right
    // it lies outside the band. The min matters at i = limit + 1, the last row that still starts
    // at column 1.
    current[first - 1] = first == 1 ? std::min(i, far) : far;
    std::size_t best = current[first - 1];
    for (std::size_t j = first; j <= last; ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      std::size_t cell = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      // Two neighbouring letters swapped cost one step instead of two, so "gaer" is 1 away from
      // "gear". The swap builds on the row two back, which is why three rows are kept.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        cell = std::min(cell, before[j - 2] + 1);
      current[j] = std::min(cell, far);
      best = std::min(best, current[j]);
    }
    // The next row's band reaches one column further and reads this cell as its upper neighbour,
    // so it has to hold far.
    if (last < b.size()) current[last + 1] = far;
    // Once a whole row is beyond the limit no later row can come back under it. Even a swap, which
    // skips this row, costs no less than the substitution already counted here.
    if (best > limit) return far;
    // The two swaps move each row back by one and leave the oldest as scratch for the next round.
    // The finished row is therefore in previous, also when a is empty and the loop never ran.
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

// The marks tell the two kinds of word apart in a message: double quotes for a string, single ones
// for a bare word.
std::string foundWord(const Word& word) { return quotedText(word.text, word.quoted ? '"' : '\''); }

}  // namespace

// Never returns. Callers count on that, for instance when they dereference an optional right after
// the failing branch.
void failAt(int line, std::string message) { throw ScenarioError{line, std::move(message)}; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The lines are views into text, which must outlive them. Blank lines are kept, so index + 1 is
// the line number, while a final newline adds no line: "a\n\nb\n" gives three. A '\r' before the
// newline stays in the line.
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

std::string_view withoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // substr stops at the end of the text, so one shorter than the mark simply does not match.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string_view withoutFinalCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string trimmedLine(std::string_view raw) {
  while (!raw.empty() && isBlank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && isBlank(raw.back())) raw.remove_suffix(1);
  return std::string(raw);
}

// An '=' needs no blanks around it: `ID=5 # note` gives ID, = and 5. The quoted flag stays with
// each word, so that a string "=" is not taken for the sign.
std::vector<Word> splitWords(std::string_view line, int lineNumber) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (isBlank(c)) {
      ++i;
    } else if (c == '#') {
      // Only a '#' outside a string gets here, as the string branch jumps past its closing quote.
      break;
    } else if (c == '=') {
      // Each '=' is a word of its own, so "==" becomes two, and the second is what Reader::number
      // finds where it wants a value.
      words.push_back(Word{"=", false});
      ++i;
    } else if (c == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) failAt(lineNumber, "unterminated string (a string ends with a double quote on the same line)");
      // The text between the quotes is taken as it stands: there are no escapes, and "" gives an
      // empty word that still counts as one.
      words.push_back(Word{std::string(line.substr(i + 1, close - i - 1)), true});
      i = close + 1;
      // Catches "a"b and "a""b", which would otherwise read as two words.
      if (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != '#')
        failAt(lineNumber, "a string must be followed by a blank");
    } else {
      const std::size_t start = i;
      while (i < line.size() && !isBlank(line[i]) && line[i] != '=' && line[i] != '#' && line[i] != '"') ++i;
      if (i < line.size() && line[i] == '"') failAt(lineNumber, "a quote inside a word (a string stands apart, in double quotes)");
      words.push_back(Word{std::string(line.substr(start, i - start)), false});
    }
  }
  return words;
}

// Works in units: a printable ASCII character, a whole UTF-8 sequence or one escape. Counting and
// cutting by unit means that shortening never splits a character or an escape.
std::string shown(std::string_view text) {
  std::vector<std::string> units;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      units.emplace_back(1, text[i]);
      ++i;
    } else if (const std::size_t length = byte >= 0x80 ? utf8Length(text, i) : 0; length > 0) {
      units.emplace_back(text.substr(i, length));
      i += length;
    } else {
      // Only one byte is skipped, so good text right after a bad byte is still read as such.
      units.push_back(escapedByte(byte));
      ++i;
    }
  }
  std::string result;
  // 60 units are shown whole; of 61, the first 24 and last 33 remain and four give way to the
  // dots.
  if (units.size() <= kLongestShown) {
    for (const std::string& unit : units) result += unit;
    return result;
  }
  for (std::size_t i = 0; i < kShownHead; ++i) result += units[i];
  result += "...";
  for (std::size_t i = units.size() - kShownTail; i < units.size(); ++i) result += units[i];
  return result;
}

std::string quotedText(std::string_view text, char mark) {
  std::string result(1, mark);
  result += shown(text);
  result += mark;
  return result;
}

// Longer words may be further off: "flag" allows 1 change, "altimeter" 3. The result is nearest
// first, holds no name twice and has at most `most` names.
std::vector<std::string> nearestNames(std::string_view word, const std::vector<std::string>& names, std::size_t most) {
  // A third of the word may be mistyped, at least one letter and at most three.
  const std::size_t allowed = std::clamp<std::size_t>(word.size() / 3, 1, 3);
  std::vector<std::pair<std::size_t, std::size_t>> near;  // distance, index
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t distance = spellingDistance(word, names[i], allowed);
    // The word itself is no suggestion, but a name that differs only in capitals is: its distance
    // is 0, so it comes first.
    if (distance <= allowed && names[i] != word) near.emplace_back(distance, i);
  }
  // Stable, so names equally near keep the order of the list.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> result;
  for (const auto& [distance, index] : near) {
    if (result.size() == most) break;
    if (std::find(result.begin(), result.end(), names[index]) == result.end()) result.push_back(names[index]);
  }
  return result;
}

std::string didYouMean(const std::vector<std::string>& suggestions, std::string_view quote) {
  // Nothing to suggest gives an empty text, so callers can append the result without asking.
  if (suggestions.empty()) return {};
  std::vector<std::string> quoted;
  for (const std::string& name : suggestions) quoted.push_back(std::string(quote) + shown(name) + std::string(quote));
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < quoted.size(); ++i) text += (i == 0 ? "" : i + 1 == quoted.size() ? " or " : ", ") + quoted[i];
  return text + "?)";
}

// Three words give "a, b or c", two give "a or b", and an empty list gives an empty text.
std::string listed(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return text;
}

// The other readers go through here, except takeIf. last_ changes only once a word is there, so
// "missing ... after ..." names the word before the gap.
const Word& Reader::take(const char* what) {
  if (atEnd()) {
    if (last_.empty()) failAt(line_, std::string("missing ") + what);
    failAt(line_, std::string("missing ") + what + " after " + last_);
  }
  // After a choice of words, the word chosen says best where the line went on.
  const Word& word = words_[next_++];
  last_ = std::string_view(what).find(" or ") == std::string_view::npos ? std::string(what) : foundWord(word);
  return word;
}

std::string Reader::bare(const char* what) {
  const Word& word = take(what);
  if (word.quoted) failAt(line_, std::string("expected ") + what + ", found the string " + foundWord(word));
  return word.text;
}

std::string Reader::string(const char* what) {
  const Word& word = take(what);
  if (!word.quoted) failAt(line_, std::string("expected ") + what + " in double quotes, found " + foundWord(word));
  return word.text;
}

// A quoted word never counts as a keyword, even with the same letters.
void Reader::keyword(const char* expected) {
  const std::string wanted = std::string("'") + expected + "'";
  const Word& word = take(wanted.c_str());
  if (word.quoted || word.text != expected) failAt(line_, "expected " + wanted + ", found " + foundWord(word));
}

// Tries a word without failing: on a mismatch or at the end of the line the Reader stays where it
// was.
bool Reader::takeIf(const char* expected) {
  const Word* word = peek();
  if (word == nullptr || word->quoted || word->text != expected) return false;
  // take is bypassed, so last_ is set by hand; otherwise a later message would name an older word.
  last_ = std::string("'") + expected + "'";
  ++next_;
  return true;
}

// A text that does not parse is sorted from the most telling message to the least: comparison
// signs, then a number's shape with a value out of range, then anything else.
double Reader::number(const char* what) {
  const std::string text = bare(what);
  const auto value = parseNumber(text);
  if (value) return *value;
  // `== 1`, `!= 1`, `< 1`: the scenario language has one comparison, a single '='.
  if (text.find_first_not_of("=!<>") == std::string::npos)
    failAt(line_, "expected " + std::string(what) + ", found '" + shown(text) +
                      "' (one '=' stands between a name and its value: `= 1`; there is no other comparison)");
  if (hasNumberShape(text))
    failAt(line_, "number '" + shown(text) + "' is out of range (a number is 0 or lies between " +
                      formatNumber(std::numeric_limits<double>::denorm_min()) + " and " +
                      formatNumber(std::numeric_limits<double>::max()) + " either side of it; nan, inf and -inf are values too)");
  failAt(line_, "bad number '" + shown(text) + "' (a number is written 150, -2.7, 1e5, 0x7B80, nan, inf or -inf)");
}

std::int64_t Reader::integer(const char* what, std::int64_t minimum, std::int64_t maximum) {
  const std::string text = bare(what);
  const auto value = parseInteger(text, minimum, maximum);
  if (!value) {
    // Text without a number's shape is told what to write; the rest is told the limits.
    if (!hasNumberShape(text)) failAt(line_, "bad number '" + shown(text) + "' (" + what + " is a whole number)");
    failAt(line_, std::string("bad ") + what + " '" + shown(text) + "' (a whole number from " + std::to_string(minimum) +
                      " to " + std::to_string(maximum) + ")");
  }
  return *value;
}

std::uint32_t Reader::uint32(const char* what) {
  // The limits given to integer make the cast lossless.
  return static_cast<std::uint32_t>(integer(what, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Call this after the last word a line may have, or extra words go unreported. last_ gets a "the"
// unless it brings an article or a single quote: "after the value", but "after 'on'".
void Reader::end() {
  if (atEnd()) return;
  const bool article = last_.starts_with("a ") || last_.starts_with("an ") || last_.starts_with("the ") || last_.starts_with("'");
  failAt(line_, "unexpected " + foundWord(words_[next_]) + " after " + (article ? "" : "the ") + last_ + ": the line ends there");
}

}  // namespace kavelsim
