// Route plans: the reader refuses every bad plan with each mistake at its JSON path and never a crash;
// a batch of random plans flown with the module gives route files the tug reads back as planned, and a
// verdict that agrees with the track the flight leaves.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/route/json_value.h"
#include "sim/route/plan.h"
#include "sim/route/route_words.h"
#include "sim/scenario/numbers.h"
#include "tug/route.h"

namespace kavelsim {
namespace {

// The change is pasted in just before the closing brace, so it has to begin with a comma, as in ",
// \"minutes\": 2". The refusal cases cut this text by searching for literals such as "55.97,",
// "90}" and "20,". Keep each of those findable, first at its intended place: a literal that is
// gone makes find return npos, and replace then throws instead of testing the reader.
std::string goodPlan(const std::string& change = "") {
  return "{\"stand\": {\"lat\": 55.97, \"lon\": 63.41, \"heading\": 90}, \"push\": \"back\", \"straight\": 20,"
         " \"anchor\": {\"lat\": 55.9726, \"lon\": 63.4146},"
         " \"rows\": [[[55.9706, 63.4120], [55.9716, 63.4140], [55.9726, 63.4146]]],"
         " \"file\": \"Gauges/TUG/stand_a.dat\"" +
         change + "}";
}

TEST(PlanReader, ReadsAPlanAndWritesTheRouteFileInTheModulesOrder) {
  // Minutes and ground are optional: the two-point plan further down leaves both out and must
  // still be read.
  const PlanReading reading = readPlan(goodPlan(", \"minutes\": 2, \"ground\": {\"towSpeedPerUnit\": 0.5, \"brakeHolds\": false}"));
  ASSERT_TRUE(reading.plan) << (reading.mistakes.empty() ? "" : reading.mistakes[0]);
  // Two minutes at 60 seconds and 18 ticks a second make 2160 ticks.
  EXPECT_EQ(reading.plan->ticks, 2 * 60 * 18);
  EXPECT_EQ(reading.plan->ground.towSpeedPerUnit, 0.5);
  EXPECT_FALSE(reading.plan->ground.brakeHolds);
  // The first point a row lists is visited first: point 2 of the file's row.
  EXPECT_EQ(planRouteFile(*reading.plan),
            "55.972600 63.414600 20\n55.972600 63.414600 55.971600 63.414000 55.970600 63.412000\n");
  // Two points: point 1 is the last, as the module would fill it.
  std::string twoPoints = goodPlan();
  // The 20 characters are the middle point with its comma and the blank after it, so the row stays
  // well-formed JSON with two points.
  twoPoints.replace(twoPoints.find("[55.9716, 63.4140], "), 20, "");
  const PlanReading two = readPlan(twoPoints);
  ASSERT_TRUE(two.plan) << (two.mistakes.empty() ? "" : two.mistakes[0]);
  EXPECT_EQ(planRouteFile(*two.plan),
            "55.972600 63.414600 20\n55.972600 63.414600 55.972600 63.414600 55.970600 63.412000\n");
}

// Each hostile or mistaken plan: the mistake it must name, with its path.
TEST(PlanReader, RefusesEveryBadPlanWithItsPath) {
  // Each bracket is closed, so depth is the only thing wrong with the text. 100000 levels against
  // a limit of 32 would exhaust the stack of a recursive reader that counted too late.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // 2 << 20 is 2097152 letters, twice the limit of 1048576 bytes, in an otherwise well-formed
  // object.
  const std::string huge = "{\"x\": \"" + std::string(2 << 20, 'a') + "\"}";
  // Most texts are the good plan with one piece swapped; the length given to replace leaves the
  // comma or brace after the piece in place. Two are less plain: "eleven rows" puts ten rows in
  // front of the plan's own, and the point [0, 0.0000001] is not zero as written but becomes
  // 0.000000 at the route file's six decimals, where 0, 0 has its special meaning.
  const struct {
    const char* name;
    std::string text;
    // Only a part of the expected message; it may stand anywhere in the joined mistakes.
    const char* mistake;
  } cases[] = {
      {"empty", "", "$: line 1, column 1: the text ends where a value should be"},
      {"not an object", "[1]", "$: a plan is a JSON object, not an array"},
      {"NaN", goodPlan().replace(goodPlan().find("55.97,"), 5, "NaN"), "NaN, Infinity and a leading + are no JSON numbers"},
      {"Infinity", goodPlan().replace(goodPlan().find("90}"), 2, "Infinity"), "no JSON numbers"},
      {"a number beyond a double", goodPlan().replace(goodPlan().find("90}"), 2, "1e400"), "the number 1e400 lies beyond a double"},
      {"deep nesting", deep, "nested deeper than 32 levels"},
      {"2 MiB", huge, "a plan is at most 1048576 bytes (1 MiB)"},
      {"not UTF-8", "{\"file\": \"\xff\"}", "a byte that is not UTF-8"},
      {"a lone surrogate", "{\"file\": \"\\ud800\"}", "a lone surrogate"},
      {"a name twice", "{\"push\": \"back\", \"push\": \"left\"}", "the member \"push\" is given twice"},
      {"text after it", goodPlan() + " 1", "more text after the plan's value"},
      {"a control byte", std::string("{\"file\": \"a\x01\"}"), "a control character in a string"},
      {"latitude off the globe", goodPlan().replace(goodPlan().find("55.97,"), 5, "91"), "$.stand.lat: degrees from -90 to 90, not 91"},
      {"no heading", goodPlan().replace(goodPlan().find(", \"heading\": 90"), 15, ""), "$.stand.heading: missing"},
      {"an unknown push", goodPlan().replace(goodPlan().find("\"back\""), 6, "\"sideways\""), "$.push: back, left, right or forward"},
      {"a fractional straight", goodPlan().replace(goodPlan().find("20,"), 2, "2.5"), "$.straight: a whole number from 0 to 1000"},
      {"a point at 0 0", goodPlan().replace(goodPlan().find("[55.9716, 63.4140]"), 18, "[0, 0.0000001]"),
       "$.rows[0][1]: 0, 0 stands for the point before it"},
      {"a point of three numbers", goodPlan().replace(goodPlan().find("[55.9716, 63.4140]"), 18, "[1, 2, 3]"),
       "$.rows[0][1]: a point is [lat, lon]"},
      {"a point's longitude", goodPlan().replace(goodPlan().find("63.4140"), 7, "\"east\""), "$.rows[0][1][1]: degrees, not a string"},
      {"eleven rows", goodPlan().replace(goodPlan().find("\"rows\": ["), 9, "\"rows\": [[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],[[1,1]],"),
       "$.rows: from 1 to 10 rows"},
      {"a path out of the folder", goodPlan().replace(goodPlan().find("Gauges/TUG/stand_a.dat"), 22, "Gauges/TUG/../../x.dat"),
       "$.file: a file of the module's route folder"},
      {"another folder", goodPlan().replace(goodPlan().find("Gauges/TUG/stand_a.dat"), 22, "/etc/x.dat"), "$.file:"},
      {"not .dat", goodPlan().replace(goodPlan().find("stand_a.dat"), 11, "stand_a.txt"), "$.file:"},
      {"an unknown member", goodPlan(", \"colour\": 1"), "$.colour: no such member here"},
      {"minutes", goodPlan(", \"minutes\": 1e9"), "$.minutes: above 0 and at most 240"},
      {"a ground parameter", goodPlan(", \"ground\": {\"yawGain\": -1}"), "$.ground.yawGain: from 0 to 1000 /s, not -1"},
      {"a misspelt ground parameter", goodPlan(", \"ground\": {\"yawgain\": 1}"), "$.ground.yawgain: no such ground-model parameter"},
  };
  for (const auto& c : cases) {
    const PlanReading reading = readPlan(c.text);
    EXPECT_FALSE(reading.plan) << c.name;
    std::string all;
    // A bad plan can bring several mistakes at once (the short texts lack most members), so they
    // are joined and the wanted one is searched for, whatever its position.
    for (const std::string& mistake : reading.mistakes) all += mistake + "\n";
    EXPECT_NE(all.find(c.mistake), std::string::npos) << c.name << "\n" << all;
    // rfind with start 0 can match only at the very beginning, so a result of 0 means the mistake
    // opens with its path.
    for (const std::string& mistake : reading.mistakes) EXPECT_EQ(mistake.rfind("$", 0), 0u) << c.name << ": " << mistake;
    // Refused before any module is loaded, with kavelsim's exit code for bad input.
    const PlanFlight flight = flyPlan(c.text, std::string("/nonexistent/Kavelsys.gau"), false);
    EXPECT_EQ(flight.exitCode, 2) << c.name;
    EXPECT_TRUE(flight.route.empty() && flight.trace.empty()) << c.name;
  }
}

// The metres from the anchor of each line of the track, and its last line.
struct TrackEnd {
  // Overwritten by each line read, so the last one stays. It is 0 for an empty track too, which
  // looks like a perfect stop: check lines before trusting it.
  double lastMetres = 0.0;
  double lastSpeed = 0.0;
  std::string lastMode;
  // Counts only the lines with all nine fields, not the header or a broken line.
  std::int64_t lines = 0;
};

// Measures on a flat plane around the anchor, which is enough for tows of some hundred metres.
// Degrees become metres by way of units of 0.00001 degree, hence the factor 100000.
TrackEnd readTrack(const std::string& csv, kavel::tug::Position anchor) {
  TrackEnd end;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    // The columns are read by index up to 8, so a shorter line must be passed over first. A line
    // whose last field is empty splits into eight and is passed over as well.
    if (fields.size() != 9) continue;
    ++end.lines;
    // In double: a float of a latitude is only good to about 0.4 m.
    const double north = (std::stod(fields[2]) - static_cast<double>(anchor.latitude)) * metresPerUnitNorth() * 100000.0;
    // A degree east shrinks with the cosine of the latitude, so this scale needs the anchor's
    // latitude while the one north does not.
    const double east = (std::stod(fields[3]) - static_cast<double>(anchor.longitude)) *
                        metresPerUnitEast(static_cast<double>(anchor.latitude)) * 100000.0;
    end.lastMetres = std::sqrt(north * north + east * east);
    end.lastSpeed = std::stod(fields[7]);
    end.lastMode = fields[8];
  }
  return end;
}

// Random plans at our field, flown by the module: the route file reads back as planned, and the verdict
// says what the track shows (an arrival ends at rest where the verdict says; no arrival has no stop).
TEST(PlanFlights, ARandomBatchReadsBackAsPlannedAndTheVerdictAgreesWithTheTrack) {
  // The fixed seed repeats the batch from run to run. The distributions are the standard library's
  // own, so another platform may draw other plans; the checks below therefore rest on no
  // particular plan.
  std::mt19937 random(20240607);
  std::uniform_real_distribution<double> metres(-250.0, 250.0);
  std::uniform_real_distribution<double> heading(0.0, 359.9);
  // Used as an index into kEveryPush, so the range must stay within that array.
  std::uniform_int_distribution<int> pushes(0, 3);
  std::uniform_int_distribution<int> straight(2, 40);
  std::uniform_int_distribution<int> points(1, 3);
  // Degrees for one metre, the inverse of the scale in readTrack.
  const double north = 1.0 / (metresPerUnitNorth() * 100000.0);
  const double east = 1.0 / (metresPerUnitEast(55.97) * 100000.0);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kavelsim-plan-batch";
  std::filesystem::create_directories(folder);
  int arrivedCount = 0;
  constexpr int kPlans = 24;
  for (int i = 0; i < kPlans; ++i) {
    const double standLat = 55.97 + metres(random) * north;
    const double standLon = 63.41 + metres(random) * east;
    std::string rows;
    double lastLat = standLat;
    double lastLon = standLon;
    const int count = points(random);
    for (int p = 0; p < count; ++p) {
      // Each point lies 60 to 185 m north of the one before (60 + 250 / 2) and at most 125 m to
      // either side, so no two points of a row coincide.
      lastLat += (60.0 + std::abs(metres(random)) / 2.0) * north;
      lastLon += metres(random) / 2.0 * east;
      rows += std::string(p == 0 ? "" : ", ") + "[" + formatNumber(lastLat) + ", " + formatNumber(lastLon) + "]";
    }
    // After the loop lastLat and lastLon hold the last point, so the anchor sits exactly where the
    // row ends.
    const std::string json = "{\"stand\": {\"lat\": " + formatNumber(standLat) + ", \"lon\": " + formatNumber(standLon) +
                             ", \"heading\": " + formatNumber(heading(random)) + "}, \"push\": \"" +
                             std::string(pushWord(kEveryPush[pushes(random)])) + "\", \"straight\": " +
                             std::to_string(straight(random)) + ", \"anchor\": {\"lat\": " + formatNumber(lastLat) +
                             ", \"lon\": " + formatNumber(lastLon) + "}, \"rows\": [[" + rows +
                             "]], \"file\": \"Gauges/TUG/random.dat\", \"minutes\": 20}";
    const PlanReading reading = readPlan(json);
    ASSERT_TRUE(reading.plan) << json << (reading.mistakes.empty() ? "" : reading.mistakes[0]);
    const PlanFlight flight = flyPlan(json, std::string(KAVELSIM_REAL_MODULE), false);
    // 0 is an arrival and 1 a flight without one; anything else means the plan was not flown, and
    // the checks below would say nothing.
    ASSERT_TRUE(flight.exitCode == 0 || flight.exitCode == 1) << json << flight.errors;

    // The route file, read by the tug's own reader, holds the plan to six decimals.
    const std::filesystem::path path = folder / "random.dat";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it.
    std::ofstream(path, std::ios::binary) << flight.route;
    kavel::tug::RouteFile file;
    ASSERT_TRUE(kavel::tug::readRouteFile(path.string().c_str(), file)) << flight.route;
    // A plan may list one or two points, but the comparison below goes through each place of the
    // row, so the gaps are filled first.
    kavel::tug::fillRows(file.rows, file.rowCount);
    const kavel::tug::TugRoute planned = planRoute(*reading.plan);
    EXPECT_EQ(file.straightLength, reading.plan->straight);
    EXPECT_EQ(file.rowCount, 1);
    // Compared exactly, so planRoute has to round to the file's six decimals too. Near 56 degrees
    // floats lie about 0.000004 apart, and a plain cast of the plan's double could land on the
    // neighbouring one.
    EXPECT_EQ(file.anchor.latitude, planned.anchor.latitude);
    EXPECT_EQ(file.anchor.longitude, planned.anchor.longitude);
    EXPECT_NEAR(static_cast<double>(file.anchor.latitude), lastLat, 1e-5);
    const std::vector<PlanPoint>& visited = reading.plan->rows[0];
    for (int p = 0; p < kavel::tug::kRowPoints; ++p) {
      EXPECT_EQ(file.rows[0].points[p].latitude, planned.rows[0].points[p].latitude) << json;
      EXPECT_EQ(file.rows[0].points[p].longitude, planned.rows[0].points[p].longitude) << json;
    }
    // The plan lists points in the order visited and the file the other way round: the first
    // visited is point 2, the last is point 0. With a single point both are the same.
    EXPECT_NEAR(static_cast<double>(file.rows[0].points[2].latitude), visited.front().latitude, 1e-5);
    EXPECT_NEAR(static_cast<double>(file.rows[0].points[0].longitude), visited.back().longitude, 1e-5);

    // The verdict and the track.
    const TrackEnd track = readTrack(flight.track, planned.anchor);
    ASSERT_GT(track.lines, 0) << json;
    const bool stopKey = flight.trace.find("\tkey\t66533 0") != std::string::npos;
    if (flight.exitCode == 0) {
      ++arrivedCount;
      EXPECT_NE(flight.verdict.find(": arrives in "), std::string::npos) << flight.verdict;
      EXPECT_TRUE(stopKey) << json;
      EXPECT_EQ(track.lastMode, "idle") << json;
      EXPECT_EQ(track.lastSpeed, 0.0) << json;
      const std::size_t rests = flight.verdict.find("the aircraft rests ");
      // Has to stop the test here: npos + 19 would wrap round to 18 and read a number from the
      // wrong place.
      ASSERT_NE(rests, std::string::npos) << flight.verdict;
      // 19 is the length of the phrase searched for; stod then reads the number and stops at the
      // first character that is no part of it.
      const double said = std::stod(flight.verdict.substr(rests + 19));
      EXPECT_NEAR(said, track.lastMetres, 0.2) << flight.verdict;
    } else {
      EXPECT_EQ(flight.verdict.find(": arrives in "), std::string::npos) << flight.verdict;
      EXPECT_FALSE(stopKey) << json << flight.verdict;
    }
    // The scenario flown runs as long as the flight went.
    EXPECT_NE(flight.scenario.find("file \"Gauges/TUG/random.dat\" <<"), std::string::npos);
  }
  std::filesystem::remove_all(folder);
  // Both verdicts come up in a batch of this size.
  EXPECT_GT(arrivedCount, 0);
  // If each plan arrived, the branch for a flight without arrival would go untested and the batch
  // would still pass.
  EXPECT_LT(arrivedCount, kPlans);
}

TEST(JsonReader, ReadsEscapesNumbersAndOrder) {
  // The escapes cover a two-byte character and a surrogate pair: d83d and de00 join to U+1F600,
  // which is the four bytes f0 9f 98 80 in UTF-8. -0.5e2 is -50.
  const JsonReading json = readJson("{\"b\": [1, -0.5e2, true, null], \"a\": \"\\u00e9\\ud83d\\ude00\\n\"}");
  ASSERT_TRUE(json.ok) << json.mistake;
  ASSERT_EQ(json.value.object.size(), 2u);
  EXPECT_EQ(json.value.object[0].name, "b");  // in order
  EXPECT_EQ(json.value.object[0].value.array[1].number, -50.0);
  EXPECT_EQ(json.value.member("a")->text, "\xc3\xa9\xf0\x9f\x98\x80\n");
  // Each text breaks one rule of the JSON grammar, among them spellings that strtod would take,
  // such as "01" and "1.".
  for (const char* bad : {"01", "1.", "-", "1e", "[1,]", "{\"a\" 1}", "\"\\x\"", "tru"})
    EXPECT_FALSE(readJson(bad).ok) << bad;
}

}  // namespace
}  // namespace kavelsim
