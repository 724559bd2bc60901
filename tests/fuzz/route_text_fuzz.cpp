// The route-file scans of the platform on whatever bytes a route file holds, as the tug reads them:
// the anchor ("%f %f %i"), then rows ("%f %f %f %f %f %f") until one assigns nothing. Every scan must
// return what the Windows C runtime's fscanf returns and assign the numbers it assigns, bit for bit,
// by the model below: the runtime's rules read over the whole text at once, each number taken as the
// characters it is made of and converted by the C library's strtod, correctly rounded however long.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using kavel::fuzz::require;

// Written in lower case, opened in upper case: the case-insensitive resolver finds it.
constexpr char kWrittenName[] = "route.dat";
constexpr char kOpenedName[] = "ROUTE.DAT";
constexpr int kRowFields = 6;
constexpr int kAnchorFields = 3;

// --- The Windows runtime's fscanf, for these two formats ------------------------------------------
//   - a conversion skips blanks (space, \t \n \v \f \r) first;
//   - "%f": a sign, digits with a point, an exponent written e, E, d or D; the text read as a double
//     and rounded once more to float; no hexadecimal, no inf or nan;
//   - "%i": 0x hexadecimal, a leading 0 octal, else decimal, wrapping at 32 bits;
//   - a number broken off after its first character (a lone sign or point, an exponent without
//     digits) ends the scan: the character that broke it is gone, and the number's first character
//     is read again next time, unless nothing was assigned, when the scan returns EOF;
//   - a scan that meets the end before any conversion and has read nothing returns EOF;
//   - text mode: a 0x1A byte ends the file.
class RuntimeModel {
 public:
  explicit RuntimeModel(std::string_view bytes) : text_(bytes.substr(0, bytes.find('\x1A'))) {}

  int anchor(float& latitude, float& longitude, int& length) {
    Scan scan{*this};
    for (float* target : {&latitude, &longitude})
      if (!scan.real(*target)) return scan.result();
    if (!scan.integer(length)) return scan.result();
    return scan.assigned;
  }

  int row(float (&numbers)[kRowFields]) {
    Scan scan{*this};
    for (float& target : numbers)
      if (!scan.real(target)) return scan.result();
    return scan.assigned;
  }

 private:
  enum class Stop { None, Mismatch, Broken, End };

  struct Scan {
    RuntimeModel& model;
    int assigned = 0;
    bool readAny = false;
    Stop stop = Stop::None;
    int brokenFirst = EOF;

    int next() {
      if (model.again_ != EOF) {
        readAny = true;
        return std::exchange(model.again_, EOF);
      }
      if (model.at_ >= model.text_.size()) return EOF;
      readAny = true;
      return static_cast<unsigned char>(model.text_[model.at_++]);
    }
    void readAgain(int c) { model.again_ = c; }
    static bool blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool digit(int c) { return c >= '0' && c <= '9'; }

    int firstOfNumber() {
      int c = next();
      while (blank(c)) c = next();
      if (c == EOF) stop = Stop::End;
      return c;
    }
    bool broken(int first) {
      stop = Stop::Broken;
      brokenFirst = first;
      return false;
    }
    bool mismatch(int c) {
      if (c != EOF) readAgain(c);
      stop = Stop::Mismatch;
      return false;
    }

    bool real(float& out) {
      int c = firstOfNumber();
      if (c == EOF) return false;
      const int first = c;
      std::string number;
      if (c == '+' || c == '-') {
        number += static_cast<char>(c);
        c = next();
      }
      bool digits = false;
      for (; digit(c); c = next(), digits = true) number += static_cast<char>(c);
      if (c == '.') {
        number += '.';
        for (c = next(); digit(c); c = next(), digits = true) number += static_cast<char>(c);
      }
      if (!digits) return first == '+' || first == '-' || first == '.' ? broken(first) : mismatch(c);
      if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
        number += 'e';
        c = next();
        if (c == '+' || c == '-') {
          number += static_cast<char>(c);
          c = next();
        }
        if (!digit(c)) return broken(first);
        for (; digit(c); c = next()) number += static_cast<char>(c);
      }
      if (c != EOF) readAgain(c);
      out = static_cast<float>(std::strtod(number.c_str(), nullptr));
      ++assigned;
      return true;
    }

    bool integer(int& out) {
      int c = firstOfNumber();
      if (c == EOF) return false;
      const bool negative = c == '-';
      if (c == '+' || c == '-') c = next();
      const auto valueOf = [](int d, unsigned base) -> int {
        const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : 99;
        return v < static_cast<int>(base) ? v : -1;
      };
      unsigned base = 10;
      if (c == '0') {
        c = next();
        base = 8;
        if (c == 'x' || c == 'X') {
          base = 16;
          c = next();
          if (valueOf(c, base) < 0) return mismatch(c);
        }
      } else if (!digit(c)) {
        return mismatch(c);
      }
      std::uint64_t value = 0;  // kept below 2^32: the runtime's number wraps there
      for (; valueOf(c, base) >= 0; c = next()) value = (value * base + static_cast<unsigned>(valueOf(c, base))) % 0x100000000u;
      if (c != EOF) readAgain(c);
      const auto wrapped = static_cast<std::uint32_t>(negative ? (0x100000000u - value) % 0x100000000u : value);
      std::memcpy(&out, &wrapped, sizeof out);
      ++assigned;
      return true;
    }

    int result() {
      if (stop == Stop::Broken) {
        if (assigned == 0) return EOF;
        readAgain(brokenFirst);
      }
      if (stop == Stop::End && assigned == 0 && !readAny) return EOF;
      return assigned;
    }
  };

  std::string_view text_;
  std::size_t at_ = 0;
  int again_ = EOF;
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string written = kavel::fuzz::scratchFile(kWrittenName);
  static const std::string opened = kavel::fuzz::scratchFile(kOpenedName);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kavel::fuzz::writeScratchFile(written, bytes);
  kavel::platform::TextFile* file = kavel::platform::textOpen(opened.c_str());
  require(file != nullptr, "the route file opens");
  RuntimeModel runtime(bytes);

  float latitude = 0.0f, longitude = 0.0f, modelLatitude = 0.0f, modelLongitude = 0.0f;
  int length = 0, modelLength = 0;
  const int anchor = kavel::platform::textScanAnchor(file, &latitude, &longitude, &length);
  require(anchor == runtime.anchor(modelLatitude, modelLongitude, modelLength), "the anchor scan returns what the runtime's does");
  require(anchor <= kAnchorFields, "the anchor scan assigns at most its three numbers");
  require(sameBits(latitude, modelLatitude) && sameBits(longitude, modelLongitude) && length == modelLength,
          "the anchor's numbers are the runtime's");

  // Rows as the module reads them, until one assigns nothing; every number consumes a byte at least.
  for (std::size_t rows = 0;; ++rows) {
    float row[kRowFields] = {};
    float modelRow[kRowFields] = {};
    const int count = kavel::platform::textScanRow(file, row);
    require(count == runtime.row(modelRow), "a row scan returns what the runtime's does");
    for (int i = 0; i < kRowFields; ++i) require(sameBits(row[i], modelRow[i]), "a row's numbers are the runtime's");
    if (count < 1) break;
    require(rows < size, "the rows end with the file");
  }
  kavel::platform::textClose(file);
  return 0;
}
