// What the panel page is handed: a control strip every entry of which the module knows, with its unit
// and note, and a map that puts the aircraft, the track and the route files inside the page's canvas.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "sim/browser/page_json.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface_data.h"
#include "sim/scenario/ground_setup.h"

namespace kavelsim {
namespace {

// Checks the panel page's JSON as plain text, by searching for exact fragments and by scanning out
// the coordinates of named points. The strip test walks the control table and compares each entry
// with what the module knows and with the text of controlsJson. The map tests make a ground plane,
// record the aircraft's samples on that same plane, build a one-route track in metres from its
// origin, and hand samples and track to mapJson. pointAfter then reads the aircraft and the anchor
// back as canvas points for comparison.
TEST(PageControls, EveryStripControlIsOneTheModuleKnows) {
  const std::string json = controlsJson();
  for (const interface::StripControl& control : interface::kControlStrip) {
    // An entry names either a variable or a token; a null variable means the token number is the
    // one to check.
    if (control.variable != nullptr) {
      EXPECT_TRUE(isKnownVariableName(control.variable)) << control.label << ": " << control.variable;
    } else {
      bool read = false;
      for (const std::uint32_t id : tokenIdsRead()) read = read || id == control.token;
      EXPECT_TRUE(read) << control.label << ": token " << control.token << " is not one the module reads";
    }
    EXPECT_LT(control.low, control.high) << control.label;
    // The key and both quotes are part of the search, so a label that is only a piece of a longer
    // one does not count.
    EXPECT_NE(json.find("\"label\":\"" + std::string(control.label) + "\""), std::string::npos) << control.label;
  }
  // A token's unit and note come along: the parking brake's range, the crew button's note.
  EXPECT_NE(json.find("\"token\":323,\"low\":0,\"high\":32767,\"unit\":\"0 to 32767 (set)\""), std::string::npos) << json;
  // The fragment stops inside the note, so the rest of its wording can change without failing
  // here.
  EXPECT_NE(json.find("\"variable\":\"bi kkp\",\"low\":0,\"high\":1,\"unit\":\"\",\"note\":\"the crew button"),
            std::string::npos);
}

// The numbers after `"key":[` in the map's JSON.
std::optional<std::pair<double, double>> pointAfter(const std::string& json, const std::string& key) {
  // Finds the first occurrence only, which is enough because each track here has a single route
  // and so a single anchor.
  const std::size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return std::nullopt;
  double x = 0.0;
  double y = 0.0;
  // The 4 covers the opening quote and the three characters after the key: for "anchor" the scan
  // starts 6 + 4 = 10 characters on, at the first digit. Anything after the second number is
  // ignored, and fewer than two numbers gives no point.
  if (std::sscanf(json.c_str() + at + key.size() + 4, "%lf,%lf", &x, &y) != 2) return std::nullopt;
  return std::make_pair(x, y);
}

// A route with one row of three points, running from the anchor 90 m west and then on to 170 m
// west and 60 m south of it. With the anchor at (200, 130) the others are (110, 130) and (30, 70).
GroundTrack oneRoute(double anchorEast, double anchorNorth) {
  GroundTrack track;
  TrackRoute route;
  route.name = "Gauges\\TUG\\stand3.dat";
  route.anchor = PlanePoint{anchorEast, anchorNorth};
  route.rows.push_back({PlanePoint{anchorEast, anchorNorth}, PlanePoint{anchorEast - 90.0, anchorNorth},
                        PlanePoint{anchorEast - 170.0, anchorNorth - 60.0}});
  track.routes.push_back(route);
  track.arrivalEast = 13.0;
  track.arrivalNorth = 22.2;
  return track;
}

TEST(PageMap, TheAircraftAndItsRouteLieInsideTheCanvas) {
  constexpr double kWidth = 420.0;
  constexpr double kHeight = 260.0;
  const GroundPlane plane = groundPlaneAt(latitudeToken(54.3), longitudeToken(3.1));
  PositionSamples samples(18.0, plane);
  // The plane's own tokens put the aircraft at its origin, so the route's east and north are also
  // its offsets from the aircraft.
  samples.take(0, plane.northToken, plane.turnToken, 0.0, GroundMode::Idle);
  const GroundTrack track = oneRoute(200.0, 130.0);
  const std::string json = mapJson(samples, &track, kWidth, kHeight);
  const auto aircraft = pointAfter(json, "aircraft");
  const auto anchor = pointAfter(json, "anchor");
  // Must stop the test when either point is absent, since both optionals are dereferenced below.
  ASSERT_TRUE(aircraft && anchor) << json;
  for (const auto& point : {*aircraft, *anchor}) {
    EXPECT_GT(point.first, 0.0) << json;
    EXPECT_LT(point.first, kWidth) << json;
    EXPECT_GT(point.second, 0.0) << json;
    EXPECT_LT(point.second, kHeight) << json;
  }
  // North up, east to the right: the anchor north-east of the aircraft.
  EXPECT_GT(anchor->first, aircraft->first);
  // Canvas y grows downwards, so the point further north has the smaller second number.
  EXPECT_LT(anchor->second, aircraft->second);
  EXPECT_NE(json.find("\"words\":\"54.30000 N 3.10000 E, heading 0.0\""), std::string::npos) << json;
  // The distance is the square root of 200² + 130², 238.54, shown to one decimal. Four backslashes
  // in this literal are two in the JSON, which stand for one in the route's name.
  EXPECT_NE(json.find("\"nearest\":{\"name\":\"Gauges\\\\TUG\\\\stand3.dat\",\"metres\":238.5}"), std::string::npos) << json;
}

TEST(PageMap, AtTheAnchorTheAircraftStandsOnItAndFarRoutesAreLeftOut) {
  const GroundPlane plane = groundPlaneAt(latitudeToken(54.3), longitudeToken(3.1));
  PositionSamples samples(18.0, plane);
  samples.take(0, plane.northToken, plane.turnToken, 0.0, GroundMode::Idle);
  // The north token counts in metres and takes 130 as it is; the turn token needs the 200 m east
  // scaled by the plane's units per metre. Together they put the aircraft at (200, 130), on the
  // anchor.
  samples.take(18, plane.northToken + 130.0, plane.turnToken + 200.0 * plane.turnUnitsPerMetre, 90.0, GroundMode::Tow);
  const GroundTrack near = oneRoute(200.0, 130.0);
  const std::string json = mapJson(samples, &near, 420.0, 260.0);
  EXPECT_EQ(pointAfter(json, "aircraft"), pointAfter(json, "anchor")) << json;
  EXPECT_NE(json.find("\"metres\":0.0}"), std::string::npos) << json;
  // The mode of the second sample closes its array, hence the comma before and the bracket after.
  EXPECT_NE(json.find(",\"tow\"]"), std::string::npos) << json;

  // The aircraft still stands at (200, 130), so even this route's closest point, (4830, -60), is
  // more than 4.6 km away.
  const GroundTrack far = oneRoute(5000.0, 0.0);
  const std::string without = mapJson(samples, &far, 420.0, 260.0);
  EXPECT_NE(without.find("\"routes\":[],\"nearest\":null"), std::string::npos) << without;
}

}  // namespace
}  // namespace kavelsim
