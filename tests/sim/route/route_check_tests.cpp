// The route checker reads a file as the module does and says what the module would skip or read
// otherwise than it is written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/route/route_check.h"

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
  EXPECT_TRUE(check.warnings.empty()) << check.warnings[0];
  EXPECT_EQ(check.route.straightLength, 50);
  ASSERT_EQ(check.route.rowCount, 2);
  EXPECT_EQ(check.route.rows[0].points[2].latitude, -0.002f);  // filled from point 0
  EXPECT_EQ(check.startRow, 1);                                 // row 0 lies behind the aircraft
  EXPECT_FLOAT_EQ(check.anchorDistance, 1000.0f);
  std::ostringstream text;
  printRouteCheck(text, "route.dat", check);
  EXPECT_NE(text.str().find("anchor distance 1000: within 2000"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("start row 1"), std::string::npos) << text.str();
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
  };
  for (const auto& c : cases) {
    const RouteCheck check = checkRoute(write(c.text), std::nullopt);
    EXPECT_EQ(check.usable, c.usable) << c.text;
    EXPECT_TRUE(warns(check, c.warning)) << c.text << (check.warnings.empty() ? "(no warning)" : check.warnings[0]);
  }
  EXPECT_FALSE(checkRoute((folder_ / "none.dat").string(), std::nullopt).opened);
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
  EXPECT_NE(text.find("r=\"2000\""), std::string::npos);
  EXPECT_NE(text.find("r=\"20\""), std::string::npos);
  EXPECT_NE(text.find("row 1 (the start row)"), std::string::npos);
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
  EXPECT_NE(text.find("r=\"2000\""), std::string::npos);
  EXPECT_NE(text.find("aircraft, 1000 units"), std::string::npos);
  EXPECT_NE(text.find("marker-end"), std::string::npos);
}

}  // namespace
}  // namespace kavelsim
