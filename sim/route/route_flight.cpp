#include "sim/route/route_flight.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "sim/flight/flight.h"
#include "sim/ground/ground_math.h"
#include "sim/os/file_io.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/outputs/moments.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr char kTugGauge[] = "Tug";
constexpr char kRouteFolder[] = "Gauges/TUG/";
constexpr std::int64_t kForwardClickTick = 1;
constexpr std::int32_t kForwardAreaX = 30;  // the tug panel's forward area
constexpr std::int32_t kForwardAreaY = 10;
constexpr int kPlaceDecimals = 6;
constexpr double kNorthPole = 90.0;
constexpr double kDateLine = 180.0;

std::string place(double latitude, double longitude) {
  return formatFixed(latitude, kPlaceDecimals) + " " + formatFixed(longitude, kPlaceDecimals);
}

// Latitude within 90 degrees north or south, longitude within 180 east or west.
bool onTheGlobe(double latitude, double longitude) {
  return std::abs(latitude) <= kNorthPole && std::abs(longitude) <= kDateLine;  // false for NaN too
}

// The heading from one place toward another, on the plane at the first.
double headingToward(double latitude, double longitude, const tug::Position& to) {
  const GroundPlane plane = groundPlaneAt(latitudeToken(latitude), longitudeToken(longitude));
  return bearingDegrees(plane.northOf(static_cast<double>(to.latitude)), plane.eastOf(static_cast<double>(to.longitude)));
}

// Watches the flight: the tug's tow and stop, the anchor's distance at every tick.
class FlightWatch final : public GroundObserver {
 public:
  FlightWatch(RouteFlight& flight, tug::Position anchor) : flight_(flight), anchor_(anchor) {}

  void afterStep(std::int64_t tick, const GroundModel& model) override {
    const FlightMoment now = moment(tick, model);
    for (const GroundKey& key : model.keys()) {
      if (key.id == ground_key::kTow && flight_.towStart.tick < 0) flight_.towStart = now;
      if (key.id == ground_key::kStop && flight_.towStart.tick >= 0 && flight_.arrival.tick < 0) flight_.arrival = now;
    }
    if (flight_.arrival.tick >= 0 && flight_.rest.tick < 0 && model.state().speed == 0.0 &&
        model.state().mode == GroundMode::Idle)
      flight_.rest = now;
    if (flight_.nearest.tick < 0 || now.metres < flight_.nearest.metres) flight_.nearest = now;
    flight_.end = now;
  }

 private:
  FlightMoment moment(std::int64_t tick, const GroundModel& model) const {
    const GroundState& state = model.state();
    const double north = state.north - model.plane().northOf(static_cast<double>(anchor_.latitude));
    const double east = state.east - model.plane().eastOf(static_cast<double>(anchor_.longitude));
    return FlightMoment{tick, std::sqrt(north * north + east * east), model.latitude(), model.longitude(), state.heading};
  }

  RouteFlight& flight_;
  tug::Position anchor_;
};

// "row.dat" in the simulator's route folder; a name the listing would not find gets ".dat".
std::string routeFileName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.ends_with(".dat")) name += ".dat";
  return name;
}

std::string clock(std::int64_t tick) { return clockText(tick, kFlightRate) + " (tick " + std::to_string(tick) + ")"; }

std::string duration(std::int64_t ticks) { return clockText(ticks, kFlightRate); }

}  // namespace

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
  if (!(start.heading >= 0.0 && start.heading <= kDegreesPerTurn)) {
    why = "no heading toward " + facedName + " can be had";
    return std::nullopt;
  }
  return start;
}

int flyRoute(const std::string& path, const RouteCheck& check, const GroundPlace& from,
             const std::optional<std::string>& module, RouteFlight& flight, std::ostream& err, std::int64_t ticks) {
  std::string unread;
  const std::optional<std::string> bytes = readWholeFile(path, nullptr, &unread);
  if (!bytes) {
    err << "kavelsim: cannot read the route file " << path << ": " << unread << "\n";
    return kExitBadInput;
  }
  Scenario scenario;
  scenario.path = path;
  scenario.clock.rate = kFlightRate;
  scenario.panel = {kTugGauge};
  scenario.ground.on = true;
  scenario.ground.start = from;
  scenario.files.push_back(FileSetup{1, kRouteFolder + routeFileName(path), false, *bytes});
  Action forward;
  forward.kind = Action::Kind::Click;
  forward.ticks = TickRange{kForwardClickTick, kForwardClickTick};
  forward.name = kTugGauge;
  forward.x = kForwardAreaX;
  forward.y = kForwardAreaY;
  scenario.actions.push_back(forward);
  scenario.runTicks = ticks;

  // The flight's own readers: the track as the report draws it, and the tow's moments.
  RunHistory history(1);
  GroundStory story(nullptr, &history, kFlightRate);
  FlightWatch watch(flight, check.route.anchor);
  FlightRequest request;
  request.module = module;
  request.groundObservers = {&story, &watch};
  std::ostringstream nothing;  // the flight writes no trace
  Flight flown(std::move(request), nothing);
  flight.from = from;
  flight.ticks = ticks;
  if (const int code = flown.take(std::move(scenario), err); code != kExitPassed) return code;
  if (const int code = flown.begin(err); code != kExitPassed) return code;
  flown.stepToEnd();
  story.finish();
  const GroundPlane& plane = flown.ground()->plane();
  for (const TrackSample& sample : story.track().samples)
    flight.path.push_back(FlownPoint{plane.latitudeAt(sample.at.north), plane.longitudeAt(sample.at.east), sample.mode});
  const int code = flown.land(err);
  return code == kExitFailed ? kExitPassed : code;  // the flight expects nothing: it cannot fail
}

void printRouteFlight(std::ostream& out, const RouteCheck& check, const RouteFlight& flight) {
  out << "flight in kavelsim's ground model from " << place(flight.from.latitude, flight.from.longitude) << " heading "
      << formatFixed(flight.from.heading, 1) << ", the direction lever to forward at tick " << kForwardClickTick << ":\n";
  if (check.near && static_cast<double>(check.anchorDistance) > tug::kRouteNear) {
    out << "  the module passes over the file from there: the tug tows straight on\n";
  }
  if (flight.towStart.tick < 0) {
    out << "  the tow does not start within " << duration(flight.ticks) << "\n";
    return;
  }
  out << "  the tow starts at " << clock(flight.towStart.tick) << "\n";
  if (!std::isfinite(flight.nearest.metres)) {
    // An anchor that is no finite place has no distance to measure.
    out << "  it does not arrive within " << duration(flight.ticks) << ": the anchor is no finite place; it ends at "
        << place(flight.end.latitude, flight.end.longitude) << "\n";
    return;
  }
  if (flight.arrival.tick < 0) {
    out << "  it does not arrive within " << duration(flight.ticks) << ": it comes no nearer than "
        << formatFixed(flight.nearest.metres, 1) << " m to the anchor, at " << clock(flight.nearest.tick) << ", and ends "
        << formatFixed(flight.end.metres, 1) << " m from it, at " << place(flight.end.latitude, flight.end.longitude) << "\n";
    return;
  }
  out << "  it arrives at " << clock(flight.arrival.tick) << ", " << duration(flight.arrival.tick - flight.towStart.tick)
      << " after the tow began: the tug stops " << formatFixed(flight.arrival.metres, 1) << " m from the anchor\n";
  const FlightMoment& rest = flight.rest.tick >= 0 ? flight.rest : flight.end;
  out << "  the aircraft comes to rest " << formatFixed(rest.metres, 1) << " m from the anchor at " << clock(rest.tick)
      << ", at " << place(rest.latitude, rest.longitude) << " heading " << formatFixed(rest.heading, 1) << "\n";
}

}  // namespace kavelsim
