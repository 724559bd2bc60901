/*
 * Turns a parsed route and a list of pushes into simulated tows and prints how each went. A start
 * place comes either from the caller or from defaultFlightStart, which derives it from the route's
 * own points. flyRoute then runs one tow per push from that same place and collects the results in
 * a RouteFlights, whose lists share one index: entry i of pushes, requests and tows belongs to the
 * same flight. allArrived, drawn and printRouteFlights read those lists afterwards, so they have
 * something to tell only once flyRoute has filled them.
 */
#include "sim/route/route_flight.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "sim/ground/ground_math.h"
#include "sim/os/file_io.h"
#include "sim/route/route_words.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr char kRouteFolder[] = "Gauges/TUG/";
constexpr double kNorthPole = 90.0;
constexpr double kDateLine = 180.0;

// Latitude within 90 degrees north or south, longitude within 180 east or west.
bool onTheGlobe(double latitude, double longitude) {
  return std::abs(latitude) <= kNorthPole && std::abs(longitude) <= kDateLine;  // false for NaN too
}

// The heading from one place toward another, on the plane at the first.
double headingToward(double latitude, double longitude, const tug::Position& to) {
  const GroundPlane plane = groundPlaneAt(latitudeToken(latitude), longitudeToken(longitude));
  return bearingDegrees(plane.northOf(static_cast<double>(to.latitude)), plane.eastOf(static_cast<double>(to.longitude)));
}

// "row.dat" in the simulator's route folder; a name the listing would not find gets ".dat".
std::string routeFileName(const std::string& path) {
  // Folders are dropped and the ending is tested on a lowercase copy, so "x/A.DAT" gives "A.DAT"
  // with its case kept, while "row.txt" gives "row.txt.dat".
  std::string name = std::filesystem::path(path).filename().string();
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.ends_with(".dat")) name += ".dat";
  return name;
}

}  // namespace

bool RouteFlights::allArrived() const {
  for (const TowOutcome& tow : tows)
    if (!arrived(tow)) return false;
  // With no tows flown the loop finds no failure, so the empty list has to be refused here.
  return !tows.empty();
}

std::vector<FlownTow> RouteFlights::drawn() const {
  std::vector<FlownTow> list;
  // Bounded by tows, not pushes: after a flight that failed to run, pushes is the longer list.
  for (std::size_t i = 0; i < tows.size(); ++i) list.push_back(FlownTow{std::string(pushWord(pushes[i])), tows[i].path});
  return list;
}

std::optional<GroundPlace> defaultFlightStart(const RouteCheck& check, std::string& why) {
  const tug::TugRoute& route = check.route;
  GroundPlace start;
  tug::Position faced;
  std::string facedName;
  if (check.near) {
    start.latitude = static_cast<double>(check.near->latitude);
    start.longitude = static_cast<double>(check.near->longitude);
    faced = route.rows[check.startRow].points[2];
    facedName = "point 2 of row " + std::to_string(check.startRow);
  } else {
    const tug::Position begin = route.rows[0].points[2];
    start.latitude = static_cast<double>(begin.latitude);
    start.longitude = static_cast<double>(begin.longitude);
    // Checked before headingToward builds a plane at this place.
    if (!onTheGlobe(start.latitude, start.longitude)) {
      why = "point 2 of row 0, where the flight would start, is no place on the globe";
      return std::nullopt;
    }
    faced = route.rows[0].points[1];
    facedName = "point 1 of row 0";
  }
  if (!std::isfinite(faced.latitude) || !std::isfinite(faced.longitude)) {
    why = facedName + ", which the aircraft would face, is no finite place";
    return std::nullopt;
  }
  start.heading = headingToward(start.latitude, start.longitude, faced);
  // Written as a negated range so that a NaN heading, which fails both comparisons, is refused
  // too; both ends of the turn are accepted.
  if (!(start.heading >= 0.0 && start.heading <= kDegreesPerTurn)) {
    why = "no heading toward " + facedName + " can be had";
    return std::nullopt;
  }
  return start;
}

int flyRoute(const std::string& path, const RouteCheck& check, const GroundPlace& from, const std::vector<Push>& pushes,
             const std::optional<std::string>& module, RouteFlights& flights, std::ostream& err,
             std::int64_t ticks) {
  std::string unread;
  // Read once ahead of the loop, so all the tows fly the same text even if the file changes
  // meanwhile.
  const std::optional<std::string> bytes = readWholeFile(path, nullptr, &unread);
  if (!bytes) {
    err << "kavelsim: cannot read the route file " << path << ": " << unread << "\n";
    return kExitBadInput;
  }
  // The lists below are appended to without being cleared, so `flights` must come in empty for the
  // indexes to match `pushes`.
  flights.from = from;
  flights.pushes = pushes;
  for (const Push push : pushes) {
    TowRequest request;
    request.fileName = kRouteFolder + routeFileName(path);
    request.routeText = *bytes;
    request.route = check.route;
    request.stand = from;
    request.push = push;
    request.ticks = ticks;
    FlightRequest base;
    base.module = module;
    std::ostringstream nothing;  // the flight writes no trace
    TowOutcome outcome;
    // The first flight that cannot be run ends the call with its code; earlier tows stay in
    // `flights`, and the failed one adds neither request nor outcome, which keeps both lists
    // equally long.
    if (const int code = flyTow(request, std::move(base), nothing, outcome, err); code != kExitPassed) return code;
    flights.requests.push_back(request);
    flights.tows.push_back(std::move(outcome));
  }
  return kExitPassed;
}

void printRouteFlights(std::ostream& out, const RouteFlights& flights) {
  out << "flights in kavelsim's ground model (not the simulator's) from " << placeWords(flights.from.latitude, flights.from.longitude)
      << " heading " << headingWords(flights.from.heading) << ", the levers set at tick 1:\n";
  for (std::size_t i = 0; i < flights.tows.size(); ++i) {
    const TowOutcome& tow = flights.tows[i];
    out << "  " << pushWords(flights.pushes[i]) << ": " << towVerdict(flights.requests[i], tow) << "\n";
    if (const std::string advice = circlingAdvice(flights.requests[i], tow); !advice.empty()) out << "    " << advice << "\n";
  }
}

}  // namespace kavelsim
