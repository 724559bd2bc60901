/*
 * Turns a plan and the way flown from it into a map in canvas pixels, and a route file's bytes
 * into rows of degrees. For the map, framePlan fixes a plane in metres and a pixel frame around
 * what has to be seen; planMapJson and the two pixel-to-degree functions then work from that same
 * PlanMap, so it has to be framed first. Positions go from degrees to metres through the plane and
 * from metres to pixels through the frame, and back in reverse. The route file path shares none of
 * this: it lets the module's own check decide what the file holds, then prefers the numbers as the
 * file writes them.
 */
#include "sim/browser/plan_map.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "platform/memory/memory_files.h"
#include "sim/scenario/effect.h"
#include "sim/scenario/ground_setup.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr int kPixelDecimals = 1;
constexpr int kScaleDecimals = 6;
constexpr int kDegreeDecimals = 6;  // as the route file writes them
constexpr double kUnitDegrees = 0.00001;  // a route unit
// Where a loaded route file is put for the module's reader: a file of the memory platform outside
// every simulator folder.
constexpr const char* kLoadedRoute = "/page/loaded_route.dat";

void appendPixel(std::string& out, double value) { out.append(formatFixed(value, kPixelDecimals)); }

// Leaves the bracket open: the caller closes it, or first adds a third member such as the heading
// or the mode word.
void appendAt(std::string& out, const PlanMap& map, double latitude, double longitude) {
  out.append("[");
  appendPixel(out, map.frame.x(map.plane.eastOf(longitude)));
  out.append(",");
  appendPixel(out, map.frame.y(map.plane.northOf(latitude)));
}

void appendDegrees(std::string& out, double latitude, double longitude) {
  out.append("[" + formatFixed(latitude, kDegreeDecimals) + "," + formatFixed(longitude, kDegreeDecimals) + "]");
}

// The arrival's half axes in metres: 20 route units on either axis.
double arrivalNorth(const PlanMap& map, const Plan& plan) {
  // 20 units of 0.00001 give 0.0002 degrees, measured here as metres on the map's plane.
  const double reach = tug::kPointReached * kUnitDegrees;
  return std::fabs(map.plane.northOf(plan.anchor.latitude + reach) - map.plane.northOf(plan.anchor.latitude));
}
// Kept apart from the north axis because a degree of longitude spans fewer metres than one of
// latitude away from the equator.
double arrivalEast(const PlanMap& map, const Plan& plan) {
  const double reach = tug::kPointReached * kUnitDegrees;
  return std::fabs(map.plane.eastOf(plan.anchor.longitude + reach) - map.plane.eastOf(plan.anchor.longitude));
}

}  // namespace

PlanMap framePlan(const Plan& plan, const std::vector<FlownPoint>& path, double width, double height) {
  PlanMap map;
  map.plane = groundPlaneAt(latitudeToken(plan.stand.latitude), longitudeToken(plan.stand.longitude));
  MapBounds bounds;
  const auto take = [&](double latitude, double longitude) {
    bounds.take(map.plane.eastOf(longitude), map.plane.northOf(latitude));
  };
  take(plan.stand.latitude, plan.stand.longitude);
  const double east = arrivalEast(map, plan);
  const double north = arrivalNorth(map, plan);
  const double anchorEast = map.plane.eastOf(plan.anchor.longitude);
  const double anchorNorth = map.plane.northOf(plan.anchor.latitude);
  // Two opposite corners of the box around the ellipse, so that the whole ellipse fits and not
  // just the anchor.
  bounds.take(anchorEast - east, anchorNorth - north);
  bounds.take(anchorEast + east, anchorNorth + north);
  for (const std::vector<PlanPoint>& row : plan.rows)
    for (const PlanPoint& point : row) take(point.latitude, point.longitude);
  for (const FlownPoint& point : path) take(point.latitude, point.longitude);
  map.frame = centredIn(frameMap(bounds, width, height), width, height);
  return map;
}

std::string planMapJson(const PlanMap& map, const Plan& plan, const std::vector<FlownPoint>& path) {
  std::string out = "{\"stand\":";
  appendAt(out, map, plan.stand.latitude, plan.stand.longitude);
  out.append(",");
  // Degrees, not pixels; the heading only shares the one-decimal form.
  appendPixel(out, plan.stand.heading);
  out.append("],\"anchor\":");
  appendAt(out, map, plan.anchor.latitude, plan.anchor.longitude);
  out.append("],\"ellipse\":[");
  // The scale is pixels per metre, so metres times scale gives the half axis in pixels.
  appendPixel(out, arrivalEast(map, plan) * map.frame.scale);
  out.append(",");
  appendPixel(out, arrivalNorth(map, plan) * map.frame.scale);
  out.append("],\"rows\":[");
  for (std::size_t r = 0; r < plan.rows.size(); ++r) {
    out.append(r == 0 ? "[" : ",[");
    for (std::size_t p = 0; p < plan.rows[r].size(); ++p) {
      if (p > 0) out.append(",");
      appendAt(out, map, plan.rows[r][p].latitude, plan.rows[r][p].longitude);
      out.append("]");
    }
    out.append("]");
  }
  out.append("],\"track\":[");
  // A flag and not the index, since points may be skipped: were point 0 left out, a test on the
  // index would open the list with a comma.
  bool first = true;
  for (const FlownPoint& point : path) {
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude)) continue;
    out.append(first ? "" : ",");
    first = false;
    appendAt(out, map, point.latitude, point.longitude);
    out.append(",");
    appendJsonString(out, groundModeWord(point.mode, PushTurn::None));
    out.append("]");
  }
  out.append("],\"metresPerPixel\":");
  // The inverse of the scale: 0.5 pixels per metre is written as 2.000000. A scale of zero gives
  // 0, not a division by it.
  out.append(formatFixed(map.frame.scale > 0.0 ? 1.0 / map.frame.scale : 0.0, kScaleDecimals));
  out.append("}");
  return out;
}

double latitudeAtPixel(const PlanMap& map, double y) {
  // Pixels count downwards and north upwards, hence the minus: with top at 100 m and 2 pixels per
  // metre, y = 50 is 75 m north.
  return map.plane.latitudeAt(map.frame.top - y / map.frame.scale);
}
double longitudeAtPixel(const PlanMap& map, double x) {
  return map.plane.longitudeAt(map.frame.left + x / map.frame.scale);
}

std::string routeRowsJson(std::string_view bytes) {
  kavel::memory::makeFolders("/page");
  RouteCheck check;
  if (kavel::memory::writeFile(kLoadedRoute, std::string(bytes))) check = checkRoute(kLoadedRoute, std::nullopt);
  kavel::memory::remove(kLoadedRoute);
  // The rows as the module holds them, 0 0 points filled.
  tug::TugRoute& file = check.route;
  if (!check.usable) {
    std::string out = "{\"mistake\":";
    appendJsonString(out, "the module passes this file over: it does not give an anchor, a straight length and a row");
    return out + "}";
  }
  // The file's own numbers, where each of them is a plain decimal; else the module's floats.
  std::vector<double> numbers;
  std::size_t at = 0;
  // Anchor latitude, anchor longitude and straight length, then two numbers a point: 2 rows of 3
  // points want 3 + 2 * 3 * 2 = 15. Whatever follows these in the file is not read.
  const std::size_t wanted = 3 + static_cast<std::size_t>(file.rowCount) * tug::kRowPoints * 2;
  while (numbers.size() < wanted && at < bytes.size()) {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])) != 0) ++at;
    std::size_t end = at;
    while (end < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[end])) == 0) ++end;
    if (end == at) break;
    const std::optional<double> number = readDecimal(bytes.substr(at, end - at));
    // One word that is not a plain decimal leaves the list short, which turns the whole file over
    // to the module's floats.
    if (!number) break;
    numbers.push_back(*number);
    at = end;
  }
  const bool own = numbers.size() == wanted;
  // A float would change digits: 54.3 held as a float comes out as 54.299999 with six decimals.
  const auto value = [&](std::size_t index, float read) { return own ? numbers[index] : static_cast<double>(read); };
  std::string out = "{\"anchor\":";
  appendDegrees(out, value(0, file.anchor.latitude), value(1, file.anchor.longitude));
  out.append(",\"straight\":" + std::to_string(file.straightLength) + ",\"rows\":[");
  // A point of 0 0 stands for the one before it; the rows as the tow visits them: point 2, 1, 0.
  for (std::int32_t r = 0; r < file.rowCount; ++r) {
    double points[tug::kRowPoints][2];
    for (int p = 0; p < tug::kRowPoints; ++p) {
      // Row 1, point 2 gives 3 + (1 * 3 + 2) * 2 = 13: its latitude is number 13 and its longitude
      // number 14.
      const std::size_t index = 3 + static_cast<std::size_t>(r * tug::kRowPoints + p) * 2;
      const tug::Position& filled = file.rows[r].points[p];
      // Looked for only among the file's own numbers, as the module's rows come already filled.
      // Going upwards, each point copies one already settled, so two placeholders in a row both
      // take the point before them.
      const bool placeholder = own && numbers[index] == 0.0 && numbers[index + 1] == 0.0;
      points[p][0] = placeholder ? (p > 0 ? points[p - 1][0] : 0.0) : value(index, filled.latitude);
      points[p][1] = placeholder ? (p > 0 ? points[p - 1][1] : 0.0) : value(index + 1, filled.longitude);
    }
    out.append(r == 0 ? "[" : ",[");
    bool first = true;
    // A separate pass, since filling runs upwards and the visit downwards: a row of A, B, 0 0 is
    // filled to A, B, B and written as B, A.
    for (int p = tug::kRowPoints - 1; p >= 0; --p) {
      // A point repeated is the one point the row visits there.
      if (p < tug::kRowPoints - 1 && points[p][0] == points[p + 1][0] && points[p][1] == points[p + 1][1]) continue;
      if (!first) out.append(",");
      first = false;
      appendDegrees(out, points[p][0], points[p][1]);
    }
    out.append("]");
  }
  out.append("]}");
  return out;
}

}  // namespace kavelsim
