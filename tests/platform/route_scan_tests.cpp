// The route-file scans read numbers the way the Windows C runtime reads them, whatever the C library
// of this build would make of the same bytes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

// The anchor scan, then rows until one assigns nothing: each scan's count and the numbers it assigned.
struct Scanned {
  int anchor = 0;
  std::vector<double> anchorNumbers;
  std::vector<int> rows;
  std::vector<double> rowNumbers;
};

Scanned scan(const std::string& text) {
  TempFolder::write("Gauges/TUG/route.dat", text);
  Scanned out;
  platform::TextFile* file = platform::textOpen("Gauges\\TUG\\route.dat");
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return out;
  float latitude = -7.0f;
  float longitude = -7.0f;
  int length = -7;
  out.anchor = platform::textScanAnchor(file, &latitude, &longitude, &length);
  for (double value : {static_cast<double>(latitude), static_cast<double>(longitude), static_cast<double>(length)})
    if (value != -7.0) out.anchorNumbers.push_back(value);
  for (int i = 0; i < 10; ++i) {
    float row[6] = {-7.0f, -7.0f, -7.0f, -7.0f, -7.0f, -7.0f};
    const int count = platform::textScanRow(file, row);
    out.rows.push_back(count);
    for (float value : row)
      if (value != -7.0f) out.rowNumbers.push_back(static_cast<double>(value));
    if (count <= 0) break;
  }
  platform::textClose(file);
  return out;
}

TEST(RouteScan, TheStraightLengthReadsAsTheRuntimeReadsAWholeNumber) {
  TempFolder folder;
  struct Case {
    const char* third;
    int length;
  };
  const Case cases[] = {
      {"0x10", 16},          {"010", 8},           {"0X1F", 31},       {"-0x10", -16},
      {"+010", 8},           {"4294967312", 16},   {"2147483648", -2147483647 - 1},
      {"-2147483649", 2147483647}, {"0xffffffff", -1}, {"18446744073709551632", 16},
  };
  for (const Case& c : cases) {
    const Scanned s = scan(std::string("1 2 ") + c.third);
    EXPECT_EQ(s.anchor, 3) << c.third;
    EXPECT_EQ(s.anchorNumbers, (std::vector<double>{1, 2, static_cast<double>(c.length)})) << c.third;
  }
  // "08" is an octal 0 followed by an 8; "0x" with no digit assigns nothing.
  const Scanned octal = scan("1 2 08 5");
  EXPECT_EQ(octal.anchorNumbers, (std::vector<double>{1, 2, 0}));
  EXPECT_EQ(octal.rowNumbers, (std::vector<double>{8, 5}));
  const Scanned bareHex = scan("1 2 0x 5");
  EXPECT_EQ(bareHex.anchor, 2);
  EXPECT_EQ(bareHex.rowNumbers, (std::vector<double>{5}));
}

TEST(RouteScan, NoHexadecimalFloatsNoInfinityNoNan) {
  TempFolder folder;
  const Scanned hex = scan("0x1p3 2 3");
  EXPECT_EQ(hex.anchor, 1);
  EXPECT_EQ(hex.anchorNumbers, (std::vector<double>{0}));  // "0", then "x1p3" is no number
  EXPECT_EQ(hex.rows, (std::vector<int>{0}));
  for (const char* word : {"inf 2 3", "nan 2 3", "INF 2 3", "infinity 2 3"}) {
    const Scanned s = scan(word);
    EXPECT_EQ(s.anchor, 0) << word;
    EXPECT_TRUE(s.anchorNumbers.empty()) << word;
  }
  // Too large for a float is still infinity, as the runtime rounds it.
  EXPECT_EQ(scan("1e400 2 3").anchorNumbers[0], HUGE_VAL);
}

TEST(RouteScan, NumbersBrokenOffAndNumbersGluedToLetters) {
  TempFolder folder;
  // A sign, a point or an exponent with nothing after it: the first scan gives end of file and the
  // broken text is gone; later in a row the count stands and only its first character is read again.
  const Scanned lone = scan("1e 2 3");
  EXPECT_EQ(lone.anchor, EOF);
  EXPECT_EQ(lone.rowNumbers, (std::vector<double>{2, 3}));
  const Scanned inRow = scan("1 2 3 1E5 1e-5 5e 7 8");
  EXPECT_EQ(inRow.rows, (std::vector<int>{2, 2, EOF}));
  EXPECT_EQ(inRow.rowNumbers, (std::vector<double>{1e5, static_cast<double>(1e-5f), 57, 8}));
  // Letters end a number; "d" writes an exponent as "e" does.
  const Scanned glued = scan("55.5N 63.25W 50 1d2 3");
  EXPECT_EQ(glued.anchor, 1);
  EXPECT_EQ(glued.anchorNumbers, (std::vector<double>{55.5}));
  EXPECT_EQ(scan("1 2 3 1d2 1D1 4").rowNumbers, (std::vector<double>{100, 10, 4}));
  EXPECT_EQ(scan("+1.5 -.5 3").anchorNumbers, (std::vector<double>{1.5, -0.5, 3}));
}

TEST(RouteScan, RoundsThroughADoubleAsTheRuntimeDoes) {
  TempFolder folder;
  // Just above the halfway point between 1 and the next float: a double rounds it to the halfway point,
  // which then rounds to even.
  const Scanned s = scan("1.00000005960464477539062500000000000001 1.0000001788139343 1");
  EXPECT_EQ(s.anchorNumbers, (std::vector<double>{1.0, static_cast<double>(1.0f + 2 * 1.1920929e-7f), 1}));
  // Long texts keep their value.
  EXPECT_EQ(scan("00000000000000000000000000000001.5 2 3").anchorNumbers[0], 1.5);
  EXPECT_EQ(scan(std::string(1000, '1') + " 2 3").anchorNumbers[0], HUGE_VAL);
  EXPECT_EQ(scan("0." + std::string(1000, '0') + "15e1002 2 3").anchorNumbers[0], 15.0);
}

TEST(RouteScan, LineEndsAndTheEndOfTheText) {
  TempFolder folder;
  const Scanned crlf = scan("1.5\r\n2.5\r\n3\r\n4 5 6 7 8 9\r\n10\r\n");
  EXPECT_EQ(crlf.anchor, 3);
  EXPECT_EQ(crlf.rows, (std::vector<int>{6, 1, EOF}));
  // Text mode ends the file at a 0x1A byte.
  const Scanned ended = scan("1 2 3 4\x1a 5 6");
  EXPECT_EQ(ended.rows, (std::vector<int>{1, EOF}));
  EXPECT_EQ(scan("").anchor, EOF);
  EXPECT_EQ(scan(" \n").anchor, 0);  // blanks were read before the end
}

}  // namespace
}  // namespace kavel
