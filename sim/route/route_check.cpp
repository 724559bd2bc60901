#include "sim/route/route_check.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "sim/os/file_io.h"
#include "sim/route/route_text.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr double kUnitsPerDegree = 100000.0;  // one route distance unit is 0.00001 degree
constexpr double kNorthPole = 90.0;
constexpr double kDateLine = 180.0;
constexpr double kDrawingPixels = 800.0;
// The drawing's room around what it shows; the aircraft is in the view up to this many times the
// route's own reach, beyond it an arrow points to it; the inset takes this share of the drawing.
constexpr double kViewMargin = 1.15;
constexpr double kAircraftInViewFactor = 3.0;
constexpr double kInsetShare = 0.3;

// The shortest text that reads back as the same float, as the module holds positions; a number that
// is not finite is said in words.
std::string number(float value) {
  if (std::isnan(value)) return "(no number)";
  if (std::isinf(value)) return value > 0 ? "(beyond a float)" : "(below a float)";
  std::string text;
  appendShortest(text, value);
  return text;
}

std::string position(tug::Position point) { return number(point.latitude) + " " + number(point.longitude); }

bool finite(tug::Position point) { return std::isfinite(point.latitude) && std::isfinite(point.longitude); }

// The route distance from a position to the nearest place an aircraft can stand (latitude within
// ±90, longitude within ±180): 0 on the globe.
double beyondTheGlobe(tug::Position point) {
  const tug::Position nearest{std::clamp(point.latitude, static_cast<float>(-kNorthPole), static_cast<float>(kNorthPole)),
                              std::clamp(point.longitude, static_cast<float>(-kDateLine), static_cast<float>(kDateLine))};
  return tug::routeDistance(point, nearest);
}

// A coordinate beyond ±90 or ±180 degrees: what the module does with it.
void coordinateWarnings(const std::string& place, tug::Position point, double reach, const std::string& consequence,
                        std::vector<std::string>& warnings) {
  const auto beyond = [&](float value, double limit, const char* which, const char* sides) {
    if (std::isfinite(value) && std::abs(static_cast<double>(value)) > limit)
      warnings.push_back(place + " " + which + " " + number(value) + " lies beyond " + formatNumber(limit) + " degrees " +
                         sides + ": the module takes it as it stands, with no wrap" +
                         (beyondTheGlobe(point) > reach ? consequence : std::string()));
  };
  beyond(point.latitude, kNorthPole, "latitude", "north or south");
  beyond(point.longitude, kDateLine, "longitude", "east or west");
}

// Every anchor and point that is no place on the globe: what the module does with it, and what
// kavelsim can neither draw nor fly.
void placeWarnings(const RouteCheck& check, std::vector<std::string>& warnings) {
  const tug::TugRoute& route = check.route;
  if (check.anchorNumbers >= kAnchorNumbers) {
    if (!finite(route.anchor))
      warnings.push_back("the anchor is no finite place: its distance from any aircraft is no finite number, so the "
                         "module never chooses this file, and kavelsim cannot draw it");
    else
      coordinateWarnings("the anchor", route.anchor, tug::kRouteNear, ": no aircraft comes within 2000 of it, so the module never chooses this file",
                         warnings);
  }
  for (std::int32_t r = 0; r < route.rowCount; ++r)
    for (int p = 0; p < tug::kRowPoints; ++p) {
      const tug::Position point = route.rows[r].points[p];
      // A point filled from the one before it says nothing of its own.
      if (p > 0 && point.latitude == route.rows[r].points[p - 1].latitude &&
          point.longitude == route.rows[r].points[p - 1].longitude)
        continue;
      const std::string place = "row " + std::to_string(r) + ", point " + std::to_string(p);
      if (!finite(point))
        warnings.push_back(place + " is no finite place: a tow aiming at it never reaches it, and kavelsim cannot draw it");
      else
        coordinateWarnings(place, point, tug::kPointReached, ": no tow comes within 20 of it", warnings);
    }
}

}  // namespace

bool RouteCheck::taken() const {
  return usable && anchorReachable && (!near || static_cast<double>(anchorDistance) <= tug::kRouteNear);
}

RouteCheck checkRoute(const std::string& path, const std::optional<tug::Position>& near) {
  RouteCheck check;
  check.near = near;
  // A FIFO or a device in the file's place is no route file, and opening it must not wait.
  if (const InputFile file(path); !file) {
    check.problem = file.problem();
    return check;
  }
  kavel::platform::TextFile* probe = kavel::platform::textOpen(path.c_str());
  if (probe == nullptr) return check;
  kavel::platform::textClose(probe);
  check.opened = true;
  const ModuleScans scanned = scanAsTheModule(path);
  tug::RouteFile file;
  check.usable = tug::readRouteFile(path.c_str(), file);
  check.anchorNumbers = scanned.anchorNumbers;
  check.rowsInFile = scanned.rowsInFile;

  check.route.anchor = file.anchor;
  check.route.straightLength = file.straightLength;
  std::copy(std::begin(file.rows), std::end(file.rows), std::begin(check.route.rows));
  check.route.rowCount = file.rowCount;
  tug::fillRows(check.route.rows, check.route.rowCount);
  // No aircraft comes within 2000 of an anchor that is no place on the globe.
  check.anchorReachable = finite(check.route.anchor) && beyondTheGlobe(check.route.anchor) <= tug::kRouteNear;

  if (scanned.anchorNumbers < kAnchorNumbers)
    check.warnings.push_back("the first numbers give no anchor and straight length (" + std::to_string(scanned.anchorNumbers) +
                             " of 3 read): the module passes over this file");
  else if (scanned.rows.empty())
    check.warnings.push_back("the file has no row after its anchor: the module passes over it");
  if (scanned.rowsInFile > tug::kRouteRows)
    check.warnings.push_back("the file has " + std::to_string(scanned.rowsInFile) + " rows: the module reads the first " +
                             std::to_string(tug::kRouteRows) + " and ignores the rest");
  for (std::size_t r = 0; r < scanned.rows.size(); ++r)
    if (scanned.rows[r].numbers < kRowNumbers)
      check.warnings.push_back("row " + std::to_string(r) + " gives " + std::to_string(scanned.rows[r].numbers) +
                               " of its 6 numbers: the rest read as 0, and a point of 0 0 stands for the one before it");
  if (check.route.straightLength < 0)
    check.warnings.push_back("the straight length is negative: the push has no straight part");
  placeWarnings(check, check.warnings);
  // The tow ends only within 20 of the anchor, steering at point 0 all the while: a point 0 farther
  // away is circled, and the tow ends only if a circle happens to pass the anchor that closely.
  for (std::int32_t i = 0; i < check.route.rowCount; ++i) {
    const double away = tug::routeDistance(check.route.rows[i].points[0], check.route.anchor);
    if (away > tug::kPointReached && std::isfinite(away))
      check.warnings.push_back("a tow along row " + std::to_string(i) + " ends only within 20 of the anchor; its point 0 lies " +
                               formatFixed(away, 0) + " away");
  }
  compareWithText(path, scanned, check.warnings);

  if (near && check.usable) {
    check.anchorDistance = static_cast<float>(tug::routeDistance(*near, check.route.anchor));
    check.startRow = tug::chooseStartRow(check.route, *near, check.anchorDistance, 0);
    // A qualifying row is chosen whatever row was kept before; with none, the kept one stays.
    const std::int32_t last = check.route.rowCount - 1;
    check.startKept = last > 0 && tug::chooseStartRow(check.route, *near, check.anchorDistance, last) == last &&
                      check.startRow == 0;
  }
  return check;
}

void printRouteCheck(std::ostream& out, const std::string& path, const RouteCheck& check) {
  out << "route " << path << "\n";
  if (!check.opened) {
    out << "  cannot be opened\n";
    return;
  }
  const tug::TugRoute& route = check.route;
  if (check.anchorNumbers >= kAnchorNumbers) {
    out << "anchor " << position(route.anchor) << "\n";
    out << "straight length " << route.straightLength << " (" << static_cast<long long>(route.straightLength) * 10
        << " gauge calls of the push)\n";
  }
  out << "rows " << route.rowCount << " (after the fill rule; the tow aims at point 2, then 1, then 0, then the anchor)\n";
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    out << "  row " << i << ":";
    for (const tug::Position& point : route.rows[i].points) out << "  " << position(point);
    out << "\n";
  }
  if (check.near) {
    out << "from " << position(*check.near) << ":\n";
    if (!check.usable) {
      out << "  the module passes over this file\n";
    } else {
      const bool chosen = static_cast<double>(check.anchorDistance) <= tug::kRouteNear;
      out << "  anchor distance " << number(check.anchorDistance) << ": "
          << (chosen ? "within 2000, the module takes this file (if no file listed before it is near too)"
                     : "beyond 2000, the module passes over this file")
          << "\n";
      if (chosen && check.startKept)
        out << "  start row: no row qualifies, so the tow starts on the row of the last choice (0 after the module loads)\n";
      else if (chosen)
        out << "  start row " << check.startRow << "\n";
    }
  }
  for (const std::string& warning : check.warnings) out << "warning: " << warning << "\n";
}

void drawRouteSvg(std::ostream& out, const RouteCheck& check, const std::vector<FlownPoint>& path) {
  const tug::TugRoute& route = check.route;
  const auto n = [](double value) { return formatNumber(value); };
  if (!finite(route.anchor)) {
    // Everything is drawn around the anchor: without one there is nothing to place.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kDrawingPixels) << "\" height=\"" << n(kDrawingPixels)
        << "\" viewBox=\"0 0 " << n(kDrawingPixels) << " " << n(kDrawingPixels) << "\">\n<title>Tug route: the anchor is no "
        << "finite place, so kavelsim cannot draw the route</title>\n<rect x=\"0\" y=\"0\" width=\"" << n(kDrawingPixels)
        << "\" height=\"" << n(kDrawingPixels) << "\" fill=\"white\"/>\n<text x=\"40\" y=\"400\" font-size=\"24\">The anchor "
        << "is no finite place: nothing to draw.</text>\n</svg>\n";
    return;
  }
  // Route units around the anchor, x east and y south.
  const auto x = [&](const tug::Position& p) {
    return (static_cast<double>(p.longitude) - static_cast<double>(route.anchor.longitude)) * kUnitsPerDegree;
  };
  const auto y = [&](const tug::Position& p) {
    return -(static_cast<double>(p.latitude) - static_cast<double>(route.anchor.latitude)) * kUnitsPerDegree;
  };
  const auto flownX = [&](const FlownPoint& p) {
    return (p.longitude - static_cast<double>(route.anchor.longitude)) * kUnitsPerDegree;
  };
  const auto flownY = [&](const FlownPoint& p) {
    return -(p.latitude - static_cast<double>(route.anchor.latitude)) * kUnitsPerDegree;
  };
  const auto drawable = [&](const FlownPoint& p) { return std::isfinite(flownX(p)) && std::isfinite(flownY(p)); };
  // A point that is no finite place is left out of the drawing (the checker's warnings name it).
  const auto rowPoints = [&](std::int32_t row) {
    std::vector<tug::Position> points;
    for (const tug::Position& point : route.rows[row].points)
      if (finite(point)) points.push_back(point);
    return points;
  };
  const std::optional<tug::Position> aircraft =
      check.near && finite(*check.near) ? check.near : std::optional<tug::Position>();
  // The view holds what the route is: its rows and the 20 around the anchor, and the way a flight
  // took; the aircraft too when it stands near them, else an arrow points to it. The 2000 around the
  // anchor, by which a file is chosen, is drawn where the view is as large, else in an inset.
  double reach = tug::kPointReached;
  for (std::int32_t i = 0; i < route.rowCount; ++i)
    for (const tug::Position& point : rowPoints(i)) reach = std::max({reach, std::abs(x(point)), std::abs(y(point))});
  for (const FlownPoint& point : path)
    if (drawable(point)) reach = std::max({reach, std::abs(flownX(point)), std::abs(flownY(point))});
  const double aircraftReach = aircraft ? std::max(std::abs(x(*aircraft)), std::abs(y(*aircraft))) : 0.0;
  const bool aircraftInView = aircraft && aircraftReach <= kAircraftInViewFactor * reach;
  if (aircraftInView) reach = std::max(reach, aircraftReach);
  const double extent = reach * kViewMargin;
  const bool nearCircleInView = extent >= tug::kRouteNear;
  const double stroke = extent / 400.0;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kDrawingPixels) << "\" height=\"" << n(kDrawingPixels)
      << "\" viewBox=\"" << n(-extent) << " " << n(-extent) << " " << n(2 * extent) << " " << n(2 * extent) << "\">\n";
  out << "<title>Tug route: anchor " << position(route.anchor) << ", " << route.rowCount << " rows; north up, "
      << "one unit 0.00001 degree; the view " << n(std::round(2 * extent)) << " units across</title>\n";
  out << "<defs><marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\" "
         "orient=\"auto\"><path d=\"M 0 0 L 10 5 L 0 10 z\" fill=\"#080\"/></marker></defs>\n";
  out << "<rect x=\"" << n(-extent) << "\" y=\"" << n(-extent) << "\" width=\"" << n(2 * extent) << "\" height=\"" << n(2 * extent)
      << "\" fill=\"white\"/>\n";
  const auto nearCircle = [&](double width) {
    out << "<circle cx=\"0\" cy=\"0\" r=\"" << n(tug::kRouteNear) << "\" fill=\"none\" stroke=\"#88a\" stroke-width=\""
        << n(width) << "\" stroke-dasharray=\"" << n(width * 8) << "\"><title>2000: a file this near is chosen</title></circle>\n";
  };
  if (nearCircleInView) nearCircle(stroke);
  out << "<circle cx=\"0\" cy=\"0\" r=\"" << n(tug::kPointReached) << "\" fill=\"none\" stroke=\"#a44\" stroke-width=\""
      << n(stroke) << "\"><title>20: a point this near is reached</title></circle>\n";
  out << "<path d=\"M " << n(-6 * stroke) << " 0 H " << n(6 * stroke) << " M 0 " << n(-6 * stroke) << " V " << n(6 * stroke)
      << "\" stroke=\"black\" stroke-width=\"" << n(stroke) << "\"><title>anchor " << position(route.anchor) << "</title></path>\n";
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    const bool start = check.near && check.usable && i == check.startRow;
    const char* colour = start ? "#c60" : "#246";
    const tug::Position* points = route.rows[i].points;
    const std::vector<tug::Position> drawn = rowPoints(i);
    out << "<g><title>row " << i << (start ? " (the start row)" : "")
        << (drawn.size() < static_cast<std::size_t>(tug::kRowPoints) ? "; a point that is no finite place is not drawn" : "")
        << "</title>\n";
    if (!drawn.empty()) {
      out << "<polyline points=\"";
      for (std::size_t p = 0; p < drawn.size(); ++p) out << (p > 0 ? " " : "") << n(x(drawn[p])) << "," << n(y(drawn[p]));
      out << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << n(stroke * 2) << "\"/>\n";
    }
    for (int p = 0; p < tug::kRowPoints; ++p)
      if (finite(points[p]))
        out << "<circle cx=\"" << n(x(points[p])) << "\" cy=\"" << n(y(points[p])) << "\" r=\"" << n(stroke * (p == 2 ? 5 : 3))
            << "\" fill=\"" << colour << "\"/>\n";
    if (!drawn.empty())
      out << "<text x=\"" << n(x(drawn.back()) + 6 * stroke) << "\" y=\"" << n(y(drawn.back())) << "\" font-size=\""
          << n(stroke * 14) << "\">row " << i << "</text>\n";
    out << "</g>\n";
  }
  std::vector<FlownPoint> flown;
  for (const FlownPoint& point : path)
    if (drawable(point)) flown.push_back(point);
  if (!flown.empty()) {
    // The flight in the ground model: orange pushing back, blue towing, grey rolling to a stop.
    static constexpr const char* kModeColours[] = {"#8a9299", "#d0691f", "#1f5fd0"};
    out << "<g><title>the flight in kavelsim's ground model</title>\n";
    for (std::size_t i = 1; i < flown.size(); ++i)
      out << "<line x1=\"" << n(flownX(flown[i - 1])) << "\" y1=\"" << n(flownY(flown[i - 1])) << "\" x2=\"" << n(flownX(flown[i]))
          << "\" y2=\"" << n(flownY(flown[i])) << "\" stroke=\"" << kModeColours[static_cast<std::size_t>(flown[i].mode)]
          << "\" stroke-width=\"" << n(stroke * 2) << "\" stroke-linecap=\"round\"/>\n";
    out << "<circle cx=\"" << n(flownX(flown.back())) << "\" cy=\"" << n(flownY(flown.back())) << "\" r=\"" << n(stroke * 4)
        << "\" fill=\"#1d2328\"><title>where the flight ended</title></circle>\n</g>\n";
  }
  if (aircraft && aircraftInView) {
    out << "<circle cx=\"" << n(x(*aircraft)) << "\" cy=\"" << n(y(*aircraft)) << "\" r=\"" << n(stroke * 5)
        << "\" fill=\"#080\"><title>the aircraft, " << position(*aircraft) << "</title></circle>\n";
  } else if (aircraft) {
    // Toward the aircraft, from the anchor to the edge of the view.
    const double length = std::max(aircraftReach, 1e-9);
    const double dx = x(*aircraft) / length;
    const double dy = y(*aircraft) / length;
    out << "<g><title>the aircraft, " << position(*aircraft) << ", " << number(check.anchorDistance)
        << " units from the anchor</title>\n<line x1=\"" << n(dx * extent * 0.4) << "\" y1=\"" << n(dy * extent * 0.4)
        << "\" x2=\"" << n(dx * extent * 0.85) << "\" y2=\"" << n(dy * extent * 0.85) << "\" stroke=\"#080\" stroke-width=\""
        << n(stroke * 2) << "\" marker-end=\"url(#head)\"/>\n<text x=\"" << n(dx * extent * 0.4) << "\" y=\""
        << n(dy * extent * 0.4 - 4 * stroke) << "\" font-size=\"" << n(stroke * 14) << "\" fill=\"#080\">aircraft, "
        << number(check.anchorDistance) << " units</text>\n</g>\n";
  }
  if (!nearCircleInView) {
    // The inset: the 2000 around the anchor, the view as a box in it, and the aircraft.
    const double size = 2 * extent * kInsetShare;
    const double radius = std::max(tug::kRouteNear, aircraftReach) * kViewMargin;
    const double inner = radius / 100.0;
    out << "<svg x=\"" << n(extent - size - 4 * stroke) << "\" y=\"" << n(-extent + 4 * stroke) << "\" width=\"" << n(size)
        << "\" height=\"" << n(size) << "\" viewBox=\"" << n(-radius) << " " << n(-radius) << " " << n(2 * radius) << " "
        << n(2 * radius) << "\"><title>around the anchor: the 2000 by which a file is chosen</title>\n";
    out << "<rect x=\"" << n(-radius) << "\" y=\"" << n(-radius) << "\" width=\"" << n(2 * radius) << "\" height=\""
        << n(2 * radius) << "\" fill=\"#f4f6fa\" stroke=\"#88a\" stroke-width=\"" << n(inner) << "\"/>\n";
    nearCircle(inner * 2);
    out << "<rect x=\"" << n(-extent) << "\" y=\"" << n(-extent) << "\" width=\"" << n(2 * extent) << "\" height=\""
        << n(2 * extent) << "\" fill=\"none\" stroke=\"#246\" stroke-width=\"" << n(inner * 2) << "\"><title>the view</title></rect>\n";
    if (aircraft)
      out << "<circle cx=\"" << n(x(*aircraft)) << "\" cy=\"" << n(y(*aircraft)) << "\" r=\"" << n(inner * 4)
          << "\" fill=\"#080\"><title>the aircraft</title></circle>\n";
    out << "<text x=\"" << n(-radius * 0.9) << "\" y=\"" << n(radius * 0.9) << "\" font-size=\"" << n(radius * 0.12)
        << "\">2000</text>\n</svg>\n";
  }
  out << "</svg>\n";
}

}  // namespace kavelsim
