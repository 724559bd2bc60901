// The route checker reads a file as the module does and says what the module would skip or read
// otherwise than it is written.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/route/route_check.h"
#include "sim/route/route_flight.h"

namespace kavelsim {
namespace {

class RouteCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("kavelsim-route-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string write(const std::string& text) {
    const std::filesystem::path path = folder_ / "route.dat";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path folder_;
};

bool warns(const RouteCheck& check, const std::string& text) {
  for (const std::string& warning : check.warnings)
    if (warning.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(RouteCheckTest, ReadsFillsAndChoosesTheStartRow) {
  const RouteCheck check = checkRoute(write("0.01 0 50\n-0.002 0 0 0 0 0\n0.009 0 0.005 0 0.003 0\n"),
                                      kavel::tug::Position{0.0f, 0.0f});
  ASSERT_TRUE(check.usable);
  // Read as written; but neither row carries the tow to the anchor.
  ASSERT_EQ(check.warnings.size(), 2u);
  EXPECT_EQ(check.warnings[0].rfind("row 0: the anchor lies 1200.0 units (1333.6 m) from point 0 and the row has no last leg", 0), 0u)
      << check.warnings[0];
  EXPECT_EQ(check.warnings[1].rfind("row 1: the anchor lies 58.2 units (64.7 m) off the last leg", 0), 0u) << check.warnings[1];
  EXPECT_EQ(check.route.straightLength, 50);
  ASSERT_EQ(check.route.rowCount, 2);
  EXPECT_EQ(check.route.rows[0].points[2].latitude, -0.002f);  // filled from point 0
  EXPECT_EQ(check.startRow, 1);                                 // row 0 lies behind the aircraft
  EXPECT_FLOAT_EQ(check.anchorDistance, 1000.0f);
  std::ostringstream text;
  printRouteCheck(text, "route.dat", check);
  EXPECT_NE(text.str().find("anchor distance 1000.0 units (1111.3 m): within 2000 units"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("from here the module starts at row 1: its point 2 is the nearest"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("row 0: its point 2 lies 200.0 units from you and 1200.0 units from the anchor: not nearer the anchor "
                            "than you, no start"),
            std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("anchor 0.010000° N 0.000000° E"), std::string::npos) << text.str();
}

TEST_F(RouteCheckTest, WarnsOfWhatTheModuleSkipsOrReadsOtherwise) {
  std::string elevenRows = "0 0 50\n";
  for (int i = 0; i < 11; ++i) elevenRows += "1 1 2 2 3 3\n";
  const struct {
    std::string text;
    bool usable;
    const char* warning;
  } cases[] = {
      {elevenRows, true, "the file has 11 rows: the module reads the first 10 and ignores the rest"},
      {"0 0 50\n1 1 2 2 3 3\n4 4\n", true, "row 1 gives 2 of its 6 numbers"},
      {"0 0 010\n1 1 2 2 3 3\n", true, "the straight length: '010' reads as 8 (a leading 0 makes it octal)"},
      {"0 0 0x10\n1 1 2 2 3 3\n", true, "the straight length: '0x10' reads as 16 (0x makes it hexadecimal)"},
      {"0 0 50\n1 1 2d1 2 3 3\n", true, "row 0, point 1 latitude: '2d1' reads as 20 (the Windows runtime takes d as an exponent)"},
      {"0 0 50\n1 1 2 x 3 3\n", true,
       "line 2, row 0, point 1 longitude: the module stops reading at 'x' (no number begins there)"},
      {"0 0 50\n", false, "no row after its anchor: the module passes over it"},
      {"0 zero 50\n1 1 2 2 3 3\n", false, "give no anchor and straight length (1 of 3 read)"},
      {"0 0 50\n0.0003 0 0.0003 0.001 0.0003 0.002\n", true, "row 0: the anchor lies 30.0 units (33.3 m) off the last leg"},
  };
  for (const auto& c : cases) {
    const RouteCheck check = checkRoute(write(c.text), std::nullopt);
    EXPECT_EQ(check.usable, c.usable) << c.text;
    EXPECT_TRUE(warns(check, c.warning)) << c.text << (check.warnings.empty() ? "(no warning)" : check.warnings[0]);
  }
  EXPECT_FALSE(checkRoute((folder_ / "none.dat").string(), std::nullopt).opened);
  // A point 0 on the anchor, or within 20 of it, ends the tow: no warning.
  EXPECT_TRUE(checkRoute(write("0 0 50\n0 0 0 0.001 0 0.002\n0.0002 0 0 0.001 0 0.002\n"), std::nullopt).warnings.empty());
}

// Not only the first: each word read otherwise, each word that gives two numbers, where the reading
// stops and why, and each line it never reaches.
TEST_F(RouteCheckTest, SaysEveryMisreadWordAndEveryLineNotRead) {
  const RouteCheck check = checkRoute(write("0 0 010\n1 1 2d1 1.5.3 3\n4,4 4 4 4 4\n5 5 5 5 5 5\n\n6 6 6 6 6 6\n"),
                                      std::nullopt);
  ASSERT_TRUE(check.usable);
  const std::vector<std::string> wanted = {
      "line 1, the straight length: '010' reads as 8 (a leading 0 makes it octal)",
      "line 2, row 0, point 1 latitude: '2d1' reads as 20 (the Windows runtime takes d as an exponent)",
      "line 2, '1.5.3' gives two numbers: '1.5' and, as row 0, point 2 latitude, what follows ('.3')",
      "line 3, row 1, point 0 longitude: the module stops reading at ',4' (a comma is no part of a number)",
      "line 4 is not read (the module stopped reading at line 3)",
      "line 6 is not read (the module stopped reading at line 3)",
  };
  for (const std::string& warning : wanted) EXPECT_TRUE(warns(check, warning)) << warning;

  std::string twelveRows = "0 0 50\n";
  for (int i = 0; i < 12; ++i) twelveRows += "1 1 2 2 3 3\n";
  const RouteCheck rows = checkRoute(write(twelveRows), std::nullopt);
  EXPECT_TRUE(warns(rows, "line 12, row 10, point 0 latitude: '1' is not read: the module reads 10 rows"));
  EXPECT_TRUE(warns(rows, "line 13 is not read: the module reads 10 rows"));
}

TEST_F(RouteCheckTest, DrawsTheRowsTheAnchorAndBothRadii) {
  const RouteCheck check = checkRoute(write("0.01 0 50\n-0.002 0 0 0 0 0\n0.009 0 0.005 0 0.003 0\n"),
                                      kavel::tug::Position{0.0f, 0.0f});
  std::ostringstream svg;
  drawRouteSvg(svg, check);
  const std::string text = svg.str();
  EXPECT_EQ(text.rfind("<svg ", 0), 0u);
  // At true shape: the radii of 2000 and 20 units are ellipses in metres, a unit east shorter by the
  // cosine of the anchor's latitude (0.01°).
  EXPECT_NE(text.find("rx=\"2222.61107725881\" ry=\"2222.611111111111\""), std::string::npos) << text;
  EXPECT_NE(text.find("rx=\"22.2261107725881\" ry=\"22.22611111111111\""), std::string::npos) << text;
  EXPECT_NE(text.find("row 1 (the start row)"), std::string::npos);
  for (const char* part : {"<title>scale: ", "<title>north</title>", "<title>legend</title>"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  std::size_t polylines = 0;
  for (std::size_t at = text.find("<polyline"); at != std::string::npos; at = text.find("<polyline", at + 1)) ++polylines;
  EXPECT_EQ(polylines, 2u);
}

// A route of a few dozen units is drawn at its own scale: the 2000 around the anchor goes into an
// inset, and an aircraft far beyond the route is an arrow, not a dot that shrinks the route away.
TEST_F(RouteCheckTest, DrawsASmallRouteAtItsOwnScale) {
  const RouteCheck check = checkRoute(write("0 0 10\n0.0001 0 0.0002 0 0.0003 0\n"), kavel::tug::Position{-0.01f, 0.0f});
  std::ostringstream svg;
  drawRouteSvg(svg, check);
  const std::string text = svg.str();
  const std::size_t box = text.find("viewBox=\"");
  ASSERT_NE(box, std::string::npos);
  const double left = std::stod(text.substr(box + 9));
  EXPECT_GT(left, -50.0) << "the view should hold the 30-unit route, not the 2000 circle";
  EXPECT_NE(text.find("the view</title>"), std::string::npos);  // the inset's box of the view
  EXPECT_NE(text.find("ry=\"2222.611111111111\""), std::string::npos);
  EXPECT_NE(text.find("aircraft, 1000.0 units"), std::string::npos);
  EXPECT_NE(text.find("marker-end"), std::string::npos);
}

// A number is never said to be unread, however it is written; a number beyond a float, a coordinate
// beyond the globe, a spelling the module's scans do not take, an empty or binary file: each is said
// as the module reads it. Each case: the file, whether the module would take it (without a position),
// a warning it must carry, and one it must not.
TEST_F(RouteCheckTest, SaysWhatTheModuleDoesWithHostileFiles) {
  const std::string longFraction = "55.59" + std::string(300, '0') + "3";
  const std::string megabyteNumber(1 << 20, '3');
  const struct {
    const char* name;
    std::string text;
    bool taken;
    std::string warning;
    std::string notSaid;
  } cases[] = {
      {"a word of 300 digits", "55.5912 63.2611 50\n55.5901 63.2601 55.5902 63.2602 " + longFraction + " 63.2603\n", true,
       "", "stops reading"},
      {"a word of a megabyte", "0 0 50\n1 1 2 2 3 " + megabyteNumber + "\n", true,
       "line 2, row 0, point 2 longitude: '" + std::string(256, '3') + "...' lies beyond a float's range", "stops reading"},
      {"a long straight length", "0 0 " + std::string(1000, '9') + "\n1 1 2 2 3 3\n", true,
       "line 1, the straight length: '" + std::string(256, '9') + "...' reads as", "stops reading"},
      {"two numbers in a long word", "0 0 50\n1 1 2 2 3 " + std::string(400, '4') + ".5.5\n", true,
       "gives two numbers", "stops reading"},
      {"inf spelt out", "inf 0 50\n1 1 2 2 3 3\n", false,
       "line 1, the anchor latitude: the module stops reading at 'inf' (no number begins there)", "reads on"},
      {"nan in a row", "0 0 50\n1 1 nan 2 3 3\n4 4 4 4 4 4\n", true,
       "line 2, row 0, point 1 latitude: the module stops reading at 'nan'", "reads on"},
      {"an anchor beyond a float", "1e39 0 50\n1 1 2 2 3 3\n", false,
       "the anchor is no finite place: its distance from any aircraft is no finite number, so the module never chooses this file",
       "stops reading"},
      {"a point beyond a float", "0 0 50\n0 0 -1e39 1 0 0\n", true,
       "row 0, point 1 is no finite place: a tow aiming at it never reaches it, and kavelsim cannot draw it", "stops reading"},
      {"an anchor beyond the pole", "95 10 50\n95.0001 10 0 0 0 0\n", false,
       "the anchor latitude 95 lies beyond 90 degrees north or south: the module takes it as it stands, with no wrap: no "
       "aircraft comes within 2000 of it, so the module never chooses this file",
       "stops reading"},
      {"an anchor just past the pole", "90.01 10 50\n90.01 10 0 0 0 0\n", true,
       "the anchor latitude 90.01 lies beyond 90 degrees north or south: the module takes it as it stands, with no wrap",
       "never chooses"},
      {"a point past the date line", "0 179.9 50\n0 190 0 0 0 0\n", true,
       "row 0, point 0 longitude 190 lies beyond 180 degrees east or west: the module takes it as it stands, with no wrap: "
       "no tow comes within 20 of it",
       ""},
      {"an empty file", "", false, "the first numbers give no anchor and straight length (0 of 3 read)", "stops reading"},
      {"binary bytes", std::string("0 0 50\n\x01\xff\x00 1 2 3 4 5 6\n", 22), false,
       "line 2, row 0, point 0 latitude: the module stops reading at '\x01\xff", "reads on"},
      {"a 0x1A byte", "0 0 50\n1 1 2 2 3 3\n\x1a\n4 4 4 4 4 4\n", true,
       "line 3: a 0x1A byte ends the file for the module (text mode); nothing after it is read", "stops reading"},
      {"a broken exponent", "0 0 50\n1 1 2 1e+x5 3 3\n", true,
       "line 2, row 0, point 1 longitude: the scan ends at '1e+x5' (an exponent without digits) with 3 of its 6 numbers; "
       "the module reads on after it, from its first character '1' again",
       "stops reading at 'e"},
  };
  for (const auto& c : cases) {
    const RouteCheck check = checkRoute(write(c.text), std::nullopt);
    std::string all;
    for (const std::string& warning : check.warnings) all += warning + "\n";
    EXPECT_EQ(check.taken(), c.taken) << c.name << "\n" << all;
    EXPECT_TRUE(c.warning.empty() || warns(check, c.warning)) << c.name << "\n" << all;
    EXPECT_TRUE(c.notSaid.empty() || !warns(check, c.notSaid)) << c.name << "\n" << all;
    // What the checker prints spells no non-finite number but those the file itself spells.
    std::ostringstream text;
    printRouteCheck(text, "route.dat", check);
    const bool spelt = c.text.find("inf") != std::string::npos || c.text.find("nan") != std::string::npos;
    for (const char* word : {"inf", "nan"})
      EXPECT_TRUE(spelt || text.str().find(word) == std::string::npos) << c.name << "\n" << text.str();
    // Nor does the drawing, with an aircraft and a flight that went astray.
    const kavel::tug::Position near{0.0f, 0.0f};
    const RouteCheck from = checkRoute(write(c.text), near);
    const std::vector<FlownPoint> flown = {{0.0, 0.0}, {std::nan(""), 1.0}, {0.0, HUGE_VAL}, {0.001, 0.001}};
    for (const RouteCheck* drawn : {&check, &from}) {
      std::ostringstream svg;
      drawRouteSvg(svg, *drawn, {FlownTow{"forward", flown}});
      EXPECT_EQ(svg.str().rfind("<svg ", 0), 0u) << c.name;
      for (const char* word : {"inf", "nan"}) EXPECT_EQ(svg.str().find(word), std::string::npos) << c.name << "\n" << svg.str();
    }
  }
}

// The old faults as they were seen: an overflowing anchor drawn as viewBox="-inf -inf inf inf", and a
// flight started "from -inf inf heading nan". The flight is flown with the module, a short one.
TEST_F(RouteCheckTest, FliesNoNonFiniteNumber) {
  const struct {
    const char* text;
    bool flown;
  } cases[] = {
      {"1e39 -1e39 50\n55.5901 63.2601 55.5902 63.2602 55.5903 63.2603\n", true},
      {"55.5912 63.2611 50\n55.5901 1e39 55.5902 63.2602 1e39 -1e39\n", false},  // no place to start from
      {"55.5912 63.2611 50\n55.5901 63.2601 1e39 63.2602 55.5903 63.2603\n", false},  // no point to face
      {"55.5912 63.2611 50\n95 63.2601 95 63.2602 95 63.2603\n", false},  // beyond the pole
  };
  for (const auto& c : cases) {
    const std::string path = write(c.text);
    const RouteCheck check = checkRoute(path, std::nullopt);
    ASSERT_TRUE(check.usable) << c.text;
    std::string why;
    const std::optional<GroundPlace> start = defaultFlightStart(check, why);
    EXPECT_EQ(start.has_value(), c.flown) << c.text << why;
    if (!start) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    RouteFlights flights;
    std::ostringstream err;
    ASSERT_EQ(flyRoute(path, check, *start, {std::begin(kEveryPush), std::end(kEveryPush)}, std::string(KAVELSIM_REAL_MODULE),
                       flights, err, 6000),
              0)
        << err.str();
    std::ostringstream lines;
    printRouteFlights(lines, flights);
    EXPECT_NE(lines.str().find("the anchor is no finite place"), std::string::npos) << lines.str();
    std::ostringstream svg;
    drawRouteSvg(svg, check, flights.drawn());
    for (const std::string& out : {lines.str(), svg.str()})
      for (const char* word : {"inf", "nan"}) EXPECT_EQ(out.find(word), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace kavelsim
