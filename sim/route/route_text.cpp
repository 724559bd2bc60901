#include "sim/route/route_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "sim/os/file_io.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr int kEndOfFileByte = 0x1A;     // text mode ends the file here
constexpr std::size_t kShownBytes = 256;  // a word is shown this far, then cut
constexpr char kCut[] = "...";
// Significant digits kept of a number's text; any further ones only count as a non-zero tail,
// which is enough to read it as the whole text reads.
constexpr std::size_t kKeptDigits = 800;
constexpr std::int64_t kExponentLimit = 100000;  // far beyond any double
constexpr std::size_t kLongestWhole = 19;        // digits of the largest 64-bit whole number
// Lines past where the module stops reading are named one by one up to this many, then counted.
constexpr int kMostLinesNamed = 10;

bool isBlank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isSign(int c) { return c == '+' || c == '-'; }

std::int64_t saturated(std::int64_t value) { return std::clamp(value, -kExponentLimit, kExponentLimit); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }
std::string lineOf(int line) { return "line " + std::to_string(line) + ", "; }

// The file's bytes in order, each with its line and its word (a run of anything but blanks, as a
// person reads the file); bytes ahead can be looked at without taking them. Within the module's
// reading a 0x1A byte is the end of the file, as text mode reads it.
class TextReader {
 public:
  explicit TextReader(std::FILE* file) : file_(file) {}

  int take() {
    const int c = peek(0);
    if (c == EOF || (c == kEndOfFileByte && !pastEnd_)) return EOF;
    ahead_.pop_front();
    note(c);
    return c;
  }
  int peek(std::size_t at) {
    while (ahead_.size() <= at) {
      const int c = std::getc(file_);
      if (c == EOF) return EOF;
      ahead_.push_back(c);
    }
    return ahead_[at];
  }
  // The module's reading ended at a 0x1A byte; from now on every byte is taken.
  bool atEndByte() { return peek(0) == kEndOfFileByte; }
  void readPastEnd() { pastEnd_ = true; }

  int lastLine() const { return lastLine_; }
  int nextLine() const { return line_; }
  std::size_t wordNumber() const { return wordNumber_; }
  bool lastStartedWord() const { return startedWord_; }
  int wordLine() const { return wordLine_; }

  // The word of the byte last taken (or of the last non-blank one), as far as it is shown.
  std::string word() {
    if (headCut_) return head_ + kCut;
    std::string shown = head_;
    if (inWord_) appendAhead(shown);
    return shown;
  }
  // `shown` followed by the bytes ahead to the end of their word.
  void appendAhead(std::string& shown) {
    for (std::size_t at = 0;; ++at) {
      const int c = peek(at);
      if (c == EOF || isBlank(c)) return;
      if (shown.size() >= kShownBytes) {
        shown += kCut;
        return;
      }
      shown.push_back(static_cast<char>(c));
    }
  }

 private:
  void note(int c) {
    lastLine_ = line_;
    if (c == '\n') ++line_;
    startedWord_ = false;
    if (isBlank(c)) {
      inWord_ = false;
      return;
    }
    if (!inWord_) {
      inWord_ = true;
      startedWord_ = true;
      ++wordNumber_;
      wordLine_ = lastLine_;
      head_.clear();
      headCut_ = false;
    }
    if (head_.size() < kShownBytes)
      head_.push_back(static_cast<char>(c));
    else
      headCut_ = true;
  }

  std::FILE* file_;
  std::deque<int> ahead_;  // never more than a shown word ahead
  bool pastEnd_ = false;
  int line_ = 1;
  int lastLine_ = 1;
  bool inWord_ = false;
  bool startedWord_ = false;
  std::size_t wordNumber_ = 0;
  int wordLine_ = 1;
  std::string head_;
  bool headCut_ = false;
};

// A byte as the scans take it, with where it stood.
struct Byte {
  int c = EOF;
  int line = 0;
  std::size_t word = 0;
  bool startsWord = false;
};

// The characters a scan took for one number: shown as far as kShownBytes, counted beyond.
struct NumberText {
  std::string shown;
  bool cut = false;
  int line = 0;
  std::size_t firstWord = 0;
  std::size_t lastWord = 0;
  bool startsWord = false;
  bool empty() const { return shown.empty(); }
  void add(const Byte& b) {
    if (shown.empty() && !cut) {
      line = b.line;
      firstWord = b.word;
      startsWord = b.startsWord;
    }
    lastWord = b.word;
    if (shown.size() < kShownBytes)
      shown.push_back(static_cast<char>(b.c));
    else
      cut = true;
  }
  std::string text() const { return cut ? shown + kCut : shown; }
};

// How a person reads a number's text: a decimal, never octal or hexadecimal, no d exponent, whole
// numbers not wrapped. Kept as its significant digits and powers, so a text of any length reads in
// the same small memory as the whole text would.
struct PlainText {
  bool negative = false;
  std::string digits;  // significant digits, as far as kKeptDigits
  bool tail = false;   // a non-zero digit beyond them
  std::int64_t exponent = 0;  // of the last kept digit
  std::int64_t written = 0;   // the exponent written
  bool writtenNegative = false;
  bool notDecimal = false;  // d exponent, 0x
  std::size_t wholeDigits = 0;  // a whole number's significant digits, counted however many

  void integerDigit(int c) {
    if (digits.empty() && c == '0') return;
    ++wholeDigits;
    if (digits.size() < kKeptDigits) {
      digits.push_back(static_cast<char>(c));
    } else {
      tail = tail || c != '0';
      exponent = saturated(exponent + 1);
    }
  }
  void fractionDigit(int c) {
    if (digits.empty() && c == '0') {
      exponent = saturated(exponent - 1);
    } else if (digits.size() < kKeptDigits) {
      digits.push_back(static_cast<char>(c));
      exponent = saturated(exponent - 1);
    } else {
      tail = tail || c != '0';
    }
  }
  void exponentDigit(int c) { written = saturated(written * 10 + (c - '0')); }

  // As a float, the way the scan's "%f" keeps it.
  std::optional<double> real() const {
    if (notDecimal) return std::nullopt;
    std::string text = negative ? "-" : "";
    if (digits.empty()) {
      text += "0";
    } else {
      text += digits;
      std::int64_t power = saturated(exponent + (writtenNegative ? -written : written));
      if (tail) {
        text += "1";
        power = saturated(power - 1);
      }
      text += "e" + std::to_string(power);
    }
    const std::optional<double> value = readDecimal(text);
    if (!value) return std::nullopt;
    return static_cast<double>(static_cast<float>(*value));
  }
  std::optional<double> whole() const {
    if (notDecimal || wholeDigits > kLongestWhole) return std::nullopt;
    const std::string text = (negative ? "-" : "") + (digits.empty() ? std::string("0") : digits);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<double>(value);
  }
};

enum class Outcome { Assigned, Mismatch, Unfinished, End };

// One conversion of a scan: what it took, and how it ended.
struct Conversion {
  Outcome outcome = Outcome::End;
  NumberText text;
  PlainText plain;
  std::string hint;  // why the module reads it otherwise than a person would
  Byte first;        // the number's first character
  Byte stop;         // the byte after it, or the one that broke it off
};

// What ended a scan early, where the checker tells of it.
struct ScanEnd {
  int line = 0;
  std::string place;
  std::string shown;
  std::string reason;
  std::string readAgain;   // a number broken off: its first character, read again by the next scan
  std::int64_t taken = 0;  // bytes taken when it ended
};

// The module's reading of the file, followed byte for byte by the rules of the Windows runtime's
// fscanf (as the platform's scans implement them), told against the numbers the module's scans
// gave, with the words and lines they stand on.
class Reading {
 public:
  Reading(std::FILE* file, const ModuleScans& scans, std::vector<std::string>& warnings)
      : text_(file), scans_(scans), warnings_(warnings) {}

  void run() {
    // The anchor, then rows until one assigns nothing, ten at most.
    if (!agrees(0, std::max(scan(0, kAnchorNumbers), 0), scans_.anchorNumbers)) return;
    for (int row = 0; row < tug::kRouteRows; ++row) {
      const int count = scan(row + 1, kRowNumbers);
      const int module = row < static_cast<int>(scans_.rows.size()) ? scans_.rows[static_cast<std::size_t>(row)].numbers : 0;
      if (!agrees(row + 1, std::max(count, 0), module)) return;
      if (count < 1) {
        stopped();
        return;
      }
    }
    tenRowsRead();
  }

 private:
  // --- the scans, as the runtime's ----------------------------------------------------------------
  Byte get() {
    if (pushedBack_) {
      const Byte b = *pushedBack_;
      pushedBack_.reset();
      readAny_ = true;
      return b;
    }
    Byte b;
    b.c = text_.take();
    if (b.c == EOF) return b;
    ++taken_;
    readAny_ = true;
    b.line = text_.lastLine();
    b.word = text_.wordNumber();
    b.startsWord = text_.lastStartedWord();
    return b;
  }
  void unget(const Byte& b) {
    if (b.c != EOF) pushedBack_ = b;
  }
  Byte skipBlanks() {
    Byte b = get();
    while (isBlank(b.c)) b = get();
    return b;
  }

  Conversion readReal() {
    Conversion n;
    Byte b = skipBlanks();
    n.first = b;
    if (b.c == EOF) return n;
    if (isSign(b.c)) {
      n.plain.negative = b.c == '-';
      n.text.add(b);
      b = get();
    }
    bool anyDigit = false;
    for (; isDigit(b.c); b = get(), anyDigit = true) {
      n.text.add(b);
      n.plain.integerDigit(b.c);
    }
    if (b.c == '.') {
      n.text.add(b);
      for (b = get(); isDigit(b.c); b = get(), anyDigit = true) {
        n.text.add(b);
        n.plain.fractionDigit(b.c);
      }
    }
    n.stop = b;
    if (!anyDigit) {
      if (!isSign(n.first.c) && n.first.c != '.') {
        unget(b);
        n.outcome = Outcome::Mismatch;
        return n;
      }
      n.outcome = Outcome::Unfinished;  // the byte that broke it off is gone
      return n;
    }
    if (b.c == 'e' || b.c == 'E' || b.c == 'd' || b.c == 'D') {
      if (b.c == 'd' || b.c == 'D') {
        n.plain.notDecimal = true;
        n.hint = " (the Windows runtime takes d as an exponent)";
      }
      n.text.add(b);
      b = get();
      if (isSign(b.c)) {
        n.plain.writtenNegative = b.c == '-';
        n.text.add(b);
        b = get();
      }
      n.stop = b;
      if (!isDigit(b.c)) {
        n.outcome = Outcome::Unfinished;
        return n;
      }
      for (; isDigit(b.c); b = get()) {
        n.text.add(b);
        n.plain.exponentDigit(b.c);
      }
      n.stop = b;
    }
    unget(b);
    n.outcome = Outcome::Assigned;
    return n;
  }

  Conversion readWhole() {
    Conversion n;
    Byte b = skipBlanks();
    n.first = b;
    if (b.c == EOF) return n;
    if (isSign(b.c)) {
      n.plain.negative = b.c == '-';
      n.text.add(b);
      b = get();
    }
    if (b.c == '0') {
      n.text.add(b);
      b = get();
      if (b.c == 'x' || b.c == 'X') {
        n.plain.notDecimal = true;
        n.hint = " (0x makes it hexadecimal)";
        n.text.add(b);
        b = get();
        n.stop = b;
        if (!isHexDigit(b.c)) {
          unget(b);
          n.outcome = Outcome::Mismatch;
          return n;
        }
        for (; isHexDigit(b.c); b = get()) n.text.add(b);
      } else {
        if (b.c >= '0' && b.c <= '7') n.hint = " (a leading 0 makes it octal)";
        for (; b.c >= '0' && b.c <= '7'; b = get()) {
          n.text.add(b);
          n.plain.integerDigit(b.c);
        }
      }
    } else if (isDigit(b.c)) {
      for (; isDigit(b.c); b = get()) {
        n.text.add(b);
        n.plain.integerDigit(b.c);
      }
    } else {
      n.stop = b;
      unget(b);
      n.outcome = Outcome::Mismatch;
      return n;
    }
    n.stop = b;
    unget(b);
    n.outcome = Outcome::Assigned;
    return n;
  }

  // One scan of `count` numbers (the last of the anchor's a whole number): what it returns.
  int scan(int scanIndex, int count) {
    readAny_ = false;
    int assigned = 0;
    for (int index = 0; index < count; ++index) {
      const bool wholeNumber = scanIndex == 0 && index == kAnchorNumbers - 1;
      Conversion n = wholeNumber ? readWhole() : readReal();
      if (n.outcome == Outcome::Assigned) {
        number(scanIndex, index, n, wholeNumber);
        ++assigned;
        continue;
      }
      // Where the scan ended, for the checker's words if this is where the module stops.
      if (n.outcome != Outcome::End) endedAt(scanIndex, index, n, wholeNumber, assigned, count);
      if (n.outcome == Outcome::Unfinished) {
        if (assigned == 0) return EOF;
        unget(n.first);
        return assigned;
      }
      if (n.outcome == Outcome::End && assigned == 0 && !readAny_) return EOF;
      return assigned;
    }
    return assigned;
  }

  // --- what the checker says ----------------------------------------------------------------------
  double moduleValue(int scanIndex, int index) const {
    const auto at = static_cast<std::size_t>(index);
    if (scanIndex == 0) return scans_.anchor[at];
    return scans_.rows[static_cast<std::size_t>(scanIndex - 1)].values[at];
  }

  void number(int scanIndex, int index, const Conversion& n, bool wholeNumber) {
    const bool endsWord = n.stop.c == EOF || isBlank(n.stop.c);
    const std::string word = text_.word();
    const std::string place = numberPlace(scanIndex, index);
    if (previousWord_ != 0 && previousWord_ == n.text.firstWord) {
      std::string rest = n.text.text();
      if (!n.text.cut && !endsWord && n.stop.c != EOF) {
        rest.push_back(static_cast<char>(n.stop.c));
        text_.appendAhead(rest);
      }
      warnings_.push_back(lineOf(text_.wordLine()) + quoted(word) + " gives two numbers: " + quoted(previousShown_) +
                          " and, as " + place + ", what follows (" + quoted(rest) + ")");
    }
    previousWord_ = n.text.lastWord;
    previousShown_ = n.text.text();
    const bool wholeWord = n.text.startsWord && endsWord && n.text.firstWord == n.text.lastWord;
    const std::string shown = wholeWord ? quoted(word) : quoted(n.text.text()) + " of " + quoted(word);
    const double value = moduleValue(scanIndex, index);
    if (!std::isfinite(value)) {
      std::string largest;
      appendShortest(largest, std::numeric_limits<float>::max());
      warnings_.push_back(lineOf(n.text.line) + place + ": " + shown + " lies beyond a float's range (" + largest +
                          " either way): the module holds no finite number there");
      return;
    }
    const std::optional<double> plain = wholeNumber ? n.plain.whole() : n.plain.real();
    if (!plain || *plain != value)
      warnings_.push_back(lineOf(n.text.line) + place + ": " + shown + " reads as " + formatNumber(value) + n.hint);
  }

  void endedAt(int scanIndex, int index, const Conversion& n, bool wholeNumber, int assigned, int count) {
    ScanEnd end;
    end.place = numberPlace(scanIndex, index);
    end.taken = taken_;
    std::string shown = n.text.text();
    const bool stopInWord = n.stop.c != EOF && !isBlank(n.stop.c);
    if (!n.text.cut && stopInWord) {
      shown.push_back(static_cast<char>(n.stop.c));
      text_.appendAhead(shown);
    }
    end.line = n.text.empty() ? n.stop.line : n.text.line;
    end.shown = shown;
    if (n.outcome == Outcome::Unfinished) {
      end.readAgain.assign(1, static_cast<char>(n.first.c));
      end.reason = n.text.shown.find_first_of("eEdD") != std::string::npos ? " (an exponent without digits)"
                                                                             : " (a sign or point without digits)";
    } else if (wholeNumber && !n.text.empty()) {
      end.reason = n.plain.notDecimal ? " (0x without a hexadecimal digit)" : " (a sign without digits)";
    } else if (shown.starts_with(',')) {
      end.reason = " (a comma is no part of a number)";
    } else if (shown.starts_with(';')) {
      end.reason = " (a semicolon is no part of a number)";
    } else {
      end.reason = " (no number begins there)";
    }
    // The next scan that fails on the very byte this one failed on (the byte read again) fails
    // where this one did. A scan that ended early and yet let the reading go on is said now; the
    // one that ends the reading is said when it does.
    if (pendingEnd_ && pendingEnd_->taken == taken_) return;
    if (pendingEnd_) readsOn();
    pendingEnd_ = end;
    pendingScan_ = scanIndex;
    pendingAssigned_ = assigned;
    pendingCount_ = count;
  }

  void readsOn() {
    const ScanEnd& end = *pendingEnd_;
    warnings_.push_back(lineOf(end.line) + end.place + ": the scan ends at " + quoted(end.shown) + end.reason + " with " +
                        std::to_string(pendingAssigned_) + " of its " + std::to_string(pendingCount_) +
                        " numbers; the module reads on after it" +
                        (end.readAgain.empty() ? std::string() : ", from its first character " + quoted(end.readAgain) + " again"));
    pendingEnd_.reset();
  }

  bool agrees(int scanIndex, int shadow, int module) {
    if (shadow == module) {
      // A scan that ended early but assigned: the reading goes on.
      if (pendingEnd_ && shadow > 0 && pendingScan_ < scanIndex) readsOn();
      return true;
    }
    warnings_.push_back("kavelsim's reading of the text parts from the module's at " +
                        numberPlace(scanIndex, std::min(shadow, module)) + " (kavelsim finds " + std::to_string(shadow) +
                        " numbers there, the module " + std::to_string(module) + "): the words after it are not compared");
    return false;
  }

  // The module stops reading: at what broke off its last scan, or at the end of the file.
  void stopped() {
    if (pendingEnd_) {
      const ScanEnd& end = *pendingEnd_;
      warnings_.push_back(lineOf(end.line) + end.place + ": the module stops reading at " + quoted(end.shown) + end.reason +
                          "; nothing after it is read");
      restNotRead(end.line, " (the module stopped reading at line " + std::to_string(end.line) + ")");
      return;
    }
    if (!text_.atEndByte()) return;
    // A 0x1A byte: text mode ends the file there, whatever follows.
    const int line = text_.nextLine();
    text_.readPastEnd();
    pushedBack_.reset();
    if (!nextRestWord()) return;
    warnings_.push_back("line " + std::to_string(line) +
                        ": a 0x1A byte ends the file for the module (text mode); nothing after it is read");
    restNotRead(line, " (a 0x1A byte ends the module's reading at line " + std::to_string(line) + ")", true);
  }

  void tenRowsRead() {
    const std::string note = ": the module reads " + std::to_string(tug::kRouteRows) + " rows";
    text_.readPastEnd();
    if (!nextRestWord()) return;
    warnings_.push_back(lineOf(restWord_.line) + numberPlace(tug::kRouteRows + 1, 0) + ": " + quoted(restWord_.text) +
                        " is not read" + note);
    restNotRead(restWord_.line, note, true);
  }

  // --- the text beyond the module's reading -------------------------------------------------------
  struct RestWord {
    int line = 0;
    std::string text;
  };

  // The next word past the module's reading, into restWord_; a 0x1A byte counts as a blank there.
  bool nextRestWord() {
    const auto blank = [](int c) { return isBlank(c) || c == kEndOfFileByte; };
    int c = EOF;
    int line = 0;
    if (pushedBack_) {
      c = pushedBack_->c;
      line = pushedBack_->line;
      pushedBack_.reset();
    } else {
      c = text_.take();
      line = text_.lastLine();
    }
    while (c != EOF && blank(c)) {
      c = text_.take();
      line = text_.lastLine();
    }
    if (c == EOF) return false;
    restWord_.line = line;
    restWord_.text.assign(1, static_cast<char>(c));
    bool cut = false;
    for (;;) {
      const int next = text_.peek(0);
      if (next == EOF || blank(next)) break;
      text_.take();
      if (restWord_.text.size() < kShownBytes)
        restWord_.text.push_back(static_cast<char>(next));
      else
        cut = true;
    }
    if (cut) restWord_.text += kCut;
    return true;
  }

  // Each line past `stopLine` that holds a word, named up to kMostLinesNamed, then counted; the word
  // in restWord_ is the first of them when `haveWord`.
  void restNotRead(int stopLine, const std::string& note, bool haveWord = false) {
    text_.readPastEnd();
    int last = stopLine;
    int named = 0;
    int counted = 0;
    const auto tell = [&] {
      if (restWord_.line == last) return;
      last = restWord_.line;
      if (named++ < kMostLinesNamed)
        warnings_.push_back("line " + std::to_string(last) + " is not read" + note);
      else
        ++counted;
    };
    if (haveWord) tell();
    while (nextRestWord()) tell();
    if (counted > 0)
      warnings_.push_back("and " + std::to_string(counted) + " more lines, to line " + std::to_string(last) +
                          ", are not read" + note);
  }

  TextReader text_;
  const ModuleScans& scans_;
  std::vector<std::string>& warnings_;
  std::optional<Byte> pushedBack_;
  bool readAny_ = false;
  std::int64_t taken_ = 0;
  std::size_t previousWord_ = 0;  // the word the last number ended in
  std::string previousShown_;
  std::optional<ScanEnd> pendingEnd_;
  int pendingScan_ = 0;
  int pendingAssigned_ = 0;
  int pendingCount_ = 0;
  RestWord restWord_;
};

}  // namespace

ModuleScans scanAsTheModule(const std::string& path) {
  ModuleScans scans;
  kavel::platform::TextFile* file = kavel::platform::textOpen(path.c_str());
  if (file == nullptr) return scans;
  float latitude = 0.0f;
  float longitude = 0.0f;
  int length = 0;
  scans.anchorNumbers = std::max(0, kavel::platform::textScanAnchor(file, &latitude, &longitude, &length));
  scans.anchor = {static_cast<double>(latitude), static_cast<double>(longitude), static_cast<double>(length)};
  // As the module reads: on while a row assigns a number, a short row too.
  for (;;) {
    float row[kRowNumbers] = {};
    const int count = kavel::platform::textScanRow(file, row);
    if (count < 1) break;
    if (scans.rows.size() < static_cast<std::size_t>(tug::kRouteRows)) {
      ModuleScans::Row kept;
      kept.numbers = count;
      for (int i = 0; i < kRowNumbers; ++i) kept.values[static_cast<std::size_t>(i)] = static_cast<double>(row[i]);
      scans.rows.push_back(kept);
    }
    ++scans.rowsInFile;
  }
  kavel::platform::textClose(file);
  return scans;
}

std::string numberPlace(int scan, int index) {
  if (scan == 0) {
    if (index == 0) return "the anchor latitude";
    if (index == 1) return "the anchor longitude";
    return "the straight length";
  }
  return "row " + std::to_string(scan - 1) + ", point " + std::to_string(index / 2) +
         (index % 2 == 0 ? " latitude" : " longitude");
}

void compareWithText(const std::string& path, const ModuleScans& scans, std::vector<std::string>& warnings) {
  const InputFile file(path);
  if (!file) return;
  Reading(file.stream(), scans, warnings).run();
}

}  // namespace kavelsim
