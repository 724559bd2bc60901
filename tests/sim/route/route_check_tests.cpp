// The route checker reads a file as the module does and says what the module would skip or read
// otherwise than it is written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  // Read as written; but neither row's point 0 lies within 20 of the anchor.
  EXPECT_EQ(check.warnings, (std::vector<std::string>{
                                "a tow along row 0 ends only within 20 of the anchor; its point 0 lies 1200 away",
                                "a tow along row 1 ends only within 20 of the anchor; its point 0 lies 100 away"}));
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
      {"0 0 50\n1 1 2 x 3 3\n", true, "row 0, point 1 longitude: 'x' is not read"},
      {"0 0 50\n", false, "no row after its anchor: the module passes over it"},
      {"0 zero 50\n1 1 2 2 3 3\n", false, "give no anchor and straight length (1 of 3 read)"},
      {"0 0 50\n0 0.00021 0 0.001 0 0.002\n", true,
       "a tow along row 0 ends only within 20 of the anchor; its point 0 lies 21 away"},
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

}  // namespace
}  // namespace kavelsim
