// Route files: the aircraft position, distances, reading a file, the fill rule, the start row and the
// choice of a file from the route folder.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tug/route.h"

namespace kavel::tug {
namespace {

using test::TempFolder;

TEST(TugRoute, AircraftPositionAndDistance) {
  // 40,007,000 m north is a full turn; 2^48 is a full turn east.
  const Position p = aircraftPosition(40007000.0 / 8, 281474976710656.0 / 4);
  EXPECT_EQ(p.latitude, 45.0f);
  EXPECT_EQ(p.longitude, 90.0f);
  EXPECT_EQ(routeDistance({0.0f, 0.0f}, {0.0f, 0.0f}), 0.0);
  EXPECT_NEAR(routeDistance({1.0f, 1.0f}, {1.003f, 1.004f}), 500.0, 1e-2);  // one unit is 0.00001 degree
  // No cosine of the latitude: a degree east counts as one north.
  EXPECT_EQ(routeDistance({60.0f, 0.0f}, {60.0f, 0.5f}), routeDistance({0.0f, 0.0f}, {0.5f, 0.0f}));
}

// Files are laid out in "Gauges/TUG" of a fresh folder.
class RouteFolder : public ::testing::Test {
 protected:
  TempFolder folder;
  static void file(const std::string& name, const std::string& text) { TempFolder::write("Gauges/TUG/" + name, text); }
  static RouteFile read(const std::string& name, bool& usable) {
    RouteFile out;
    usable = readRouteFile(("Gauges\\TUG\\" + name).c_str(), out);
    return out;
  }
};

TEST_F(RouteFolder, ReadsTenRowsAtMostAndClearsEachRow) {
  std::string eleven = "1 2 3\n";
  for (int i = 1; i <= 11; ++i) eleven += std::to_string(i) + " 0 0 0 0 0\n";
  file("eleven.dat", eleven);
  bool usable = false;
  const RouteFile read11 = read("eleven.dat", usable);
  EXPECT_TRUE(usable);
  EXPECT_EQ(read11.rowCount, 10);
  EXPECT_EQ(read11.rows[9].points[0].latitude, 10.0f);

  // A short last row counts, and holds zeros where the file gave nothing.
  file("short.dat", "1 2 3\n4 5 6 7 8 9\n10 11\n");
  const RouteFile shortRow = read("short.dat", usable);
  EXPECT_TRUE(usable);
  EXPECT_EQ(shortRow.rowCount, 2);
  EXPECT_EQ(shortRow.rows[1].points[0].latitude, 10.0f);
  EXPECT_EQ(shortRow.rows[1].points[0].longitude, 11.0f);
  EXPECT_EQ(shortRow.rows[1].points[1].latitude, 0.0f);
  EXPECT_EQ(shortRow.rows[1].points[2].longitude, 0.0f);
}

TEST_F(RouteFolder, AFileWithoutItsAnchorLengthOrARowIsPassedOver) {
  const char* unusable[] = {"", "1 2", "1 2 x 4 5 6 7 8 9", "1 2 3", "1 2 3 x"};
  for (const char* text : unusable) {
    file("bad.dat", text);
    bool usable = true;
    read("bad.dat", usable);
    EXPECT_FALSE(usable) << '"' << text << '"';
  }
  bool usable = true;
  read("missing.dat", usable);
  EXPECT_FALSE(usable);
}

TEST(TugRoute, FillRuleCopiesTheEarlierPoint) {
  RouteRow rows[4] = {
      {{{1, 2}, {0, 0}, {0, 0}}},  // a, b, 0, 0, 0, 0: all three (a, b)
      {{{1, 2}, {3, 4}, {0, 0}}},  // point 2 becomes (3, 4)
      {{{1, 2}, {0, 4}, {3, 0}}},  // one coordinate 0 is not a blank point
      {{{0, 0}, {0, 0}, {5, 6}}},  // nothing before point 0 to copy
  };
  fillRows(rows, 4);
  auto same = [](Position a, Position b) { return a.latitude == b.latitude && a.longitude == b.longitude; };
  EXPECT_TRUE(same(rows[0].points[1], {1, 2}) && same(rows[0].points[2], {1, 2}));
  EXPECT_TRUE(same(rows[1].points[1], {3, 4}) && same(rows[1].points[2], {3, 4}));
  EXPECT_TRUE(same(rows[2].points[1], {0, 4}) && same(rows[2].points[2], {3, 0}));
  EXPECT_TRUE(same(rows[3].points[1], {0, 0}) && same(rows[3].points[2], {5, 6}));
}

TEST(TugRoute, StartRowIsTheNearestPointTwoBetweenAircraftAndAnchor) {
  // Aircraft at (0, 0), anchor 1000 units north.
  TugRoute route;
  route.anchor = {0.01f, 0.0f};
  const Position aircraft{0.0f, 0.0f};
  auto rowWithEnd = [](float latitude, float longitude) { return RouteRow{{{0, 0}, {0, 0}, {latitude, longitude}}}; };
  route.rows[0] = rowWithEnd(-0.001f, 0.0f);   // behind the aircraft: farther from the anchor than it
  route.rows[1] = rowWithEnd(0.006f, 0.0f);    // 600 from the aircraft
  route.rows[2] = rowWithEnd(0.003f, 0.0f);    // 300: the nearest that qualifies
  route.rows[3] = rowWithEnd(0.003f, 0.0f);    // as near: the earlier row wins
  route.rows[4] = rowWithEnd(0.0f, 0.0099f);   // 990 from the aircraft, 1400 from the anchor
  route.rowCount = 5;
  EXPECT_EQ(chooseStartRow(route, aircraft, 1000.0f, 0), 2);

  // No row qualifies: the kept start row, if it names a row of this route, else row 0.
  route.rowCount = 1;
  EXPECT_EQ(chooseStartRow(route, aircraft, 1000.0f, 0), 0);
  route.rowCount = 5;
  route.rows[1] = route.rows[2] = route.rows[3] = route.rows[0];
  EXPECT_EQ(chooseStartRow(route, aircraft, 1000.0f, 4), 4);
  route.rowCount = 3;
  EXPECT_EQ(chooseStartRow(route, aircraft, 1000.0f, 7), 0);
}

TEST_F(RouteFolder, ChoosesTheFirstListedFileWithin2000) {
  // The anchor distance is stored as a float: 0.02 degrees north is exactly 2000.
  file("b_edge.dat", "0.02 0 7\n0.005 0 0 0 0 0\n");
  file("c_nearer.dat", "0.001 0 8\n0.0005 0 0 0 0 0\n");
  file("a_far.dat", "0.0200002 0 6\n0.005 0 0 0 0 0\n");
  TugRoute route;
  chooseRoute(route, {0.0f, 0.0f});
  EXPECT_EQ(route.routeFound, 1);
  EXPECT_EQ(route.straightLength, 7);
  EXPECT_EQ(route.anchor.latitude, 0.02f);
  EXPECT_EQ(route.rowCount, 1);
  EXPECT_EQ(route.pointIndex, kFirstAimedPoint);
  EXPECT_EQ(route.rows[0].points[2].latitude, 0.005f);  // filled

  // From farther off nothing lies near: no route, and the rest stays as it was.
  route.startRow = 0;
  chooseRoute(route, {1.0f, 1.0f});
  EXPECT_EQ(route.routeFound, 0);
  EXPECT_EQ(route.straightLength, 7);
  EXPECT_EQ(route.anchor.latitude, 0.02f);
}

TEST_F(RouteFolder, PassesOverFilesThatGiveTooLittleAndNamesTooLong) {
  // Listed first, read, and passed over: each would otherwise be chosen on the numbers of the file
  // read before it. The name too long for a path is passed over before it is opened.
  file("a_full.dat", "5 5 9\n5 5 0 0 0 0\n");
  file("b_no_length.dat", "0 0\n");
  file("c_no_row.dat", "0 0 4\n");
  file(std::string(250, 'd') + ".dat", "0 0 3\n0.001 0 0 0 0 0\n");
  file("e_hex.dat", "0x10 0 3\n0.001 0 0 0 0 0\n");  // no hexadecimal floats: the anchor is 0 and then "x"
  TugRoute route;
  chooseRoute(route, {0.0f, 0.0f});
  EXPECT_EQ(route.routeFound, 0);
  EXPECT_EQ(route.straightLength, kDefaultStraightLength);

  file("f_octal.dat", "0 0 010\n0.001 0 0 0 0 0\n");
  chooseRoute(route, {0.0f, 0.0f});
  EXPECT_EQ(route.routeFound, 1);
  EXPECT_EQ(route.straightLength, 8);
}

TEST_F(RouteFolder, NoFolderNoRoute) {
  TugRoute route;
  route.routeFound = 1;
  chooseRoute(route, {0.0f, 0.0f});
  EXPECT_EQ(route.routeFound, 0);
  TempFolder::makeFolder("Gauges/TUG/x.dat");  // a folder that matches, and cannot be opened
  chooseRoute(route, {0.0f, 0.0f});
  EXPECT_EQ(route.routeFound, 0);
}

}  // namespace
}  // namespace kavel::tug
