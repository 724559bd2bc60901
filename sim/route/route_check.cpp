#include "sim/route/route_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/platform.h"
#include "sim/os/file_io.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr int kAnchorNumbers = 3;
constexpr int kRowNumbers = 6;
constexpr double kUnitsPerDegree = 100000.0;  // one route distance unit is 0.00001 degree
constexpr double kDrawingPixels = 800.0;

// The shortest text that reads back as the same float, as the module holds positions.
std::string number(float value) {
  if (!std::isfinite(value)) return formatNumber(static_cast<double>(value));
  std::string text;
  appendShortest(text, value);
  return text;
}

std::string position(tug::Position point) { return number(point.latitude) + " " + number(point.longitude); }

// Every number the module's scans take from the file, in order, and how many rows there are.
struct Scanned {
  std::vector<double> values;  // anchor latitude, longitude, straight length, then six a row
  int anchorNumbers = 0;
  int rows = 0;
  int lastRowNumbers = kRowNumbers;
};

Scanned scanAll(const std::string& path) {
  Scanned scanned;
  kavel::platform::TextFile* file = kavel::platform::textOpen(path.c_str());
  if (file == nullptr) return scanned;
  float latitude = 0.0f;
  float longitude = 0.0f;
  int length = 0;
  scanned.anchorNumbers = std::max(0, kavel::platform::textScanAnchor(file, &latitude, &longitude, &length));
  if (scanned.anchorNumbers > 0) scanned.values.push_back(static_cast<double>(latitude));
  if (scanned.anchorNumbers > 1) scanned.values.push_back(static_cast<double>(longitude));
  if (scanned.anchorNumbers > 2) scanned.values.push_back(static_cast<double>(length));
  for (;;) {
    float row[kRowNumbers] = {};
    const int count = kavel::platform::textScanRow(file, row);
    if (count < 1) break;
    ++scanned.rows;
    scanned.lastRowNumbers = count;
    for (int i = 0; i < count; ++i) scanned.values.push_back(static_cast<double>(row[i]));
    if (count < kRowNumbers) break;
  }
  kavel::platform::textClose(file);
  return scanned;
}

std::string placeOf(std::size_t index) {
  if (index == 0) return "the anchor latitude";
  if (index == 1) return "the anchor longitude";
  if (index == 2) return "the straight length";
  const std::size_t inRow = (index - kAnchorNumbers) % kRowNumbers;
  return "row " + std::to_string((index - kAnchorNumbers) / kRowNumbers) + ", point " + std::to_string(inRow / 2) +
         (inRow % 2 == 0 ? " latitude" : " longitude");
}

// How the text reads as a plain decimal number, as a person would read it.
std::optional<double> plainReading(const std::string& word, bool whole) {
  const char* begin = word.data() + (word.starts_with('+') ? 1 : 0);
  const char* end = word.data() + word.size();
  if (whole) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return static_cast<double>(value);
  }
  const std::optional<double> value = readDecimal(std::string_view(begin, static_cast<std::size_t>(end - begin)));
  if (!value) return std::nullopt;
  return static_cast<double>(static_cast<float>(*value));
}

std::string hintFor(const std::string& word, bool whole) {
  const std::string body = word.starts_with('-') || word.starts_with('+') ? word.substr(1) : word;
  if (whole && body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return " (0x makes it hexadecimal)";
  if (whole && body.size() > 1 && body[0] == '0') return " (a leading 0 makes it octal)";
  if (whole && body.find_first_of(".eE") != std::string::npos) return " (the straight length is a whole number)";
  if (!whole && body.find_first_of("dD") != std::string::npos) return " (the Windows runtime takes d as an exponent)";
  if (!whole && body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) return " (no hexadecimal in a route's coordinates)";
  return "";
}

// The first word the module reads otherwise than it is written; after it the numbers may shift.
void compareWithText(const std::string& path, const Scanned& scanned, std::vector<std::string>& warnings) {
  std::istringstream text(readWholeFile(path).value_or(std::string()));
  std::size_t index = 0;
  for (std::string word; text >> word; ++index) {
    const bool whole = index == 2;
    const std::optional<double> plain = plainReading(word, whole);
    if (index >= scanned.values.size()) {
      warnings.push_back(placeOf(index) + ": '" + word + "' is not read: the module stops reading before it" + hintFor(word, whole));
      return;
    }
    if (!plain || *plain != scanned.values[index]) {
      warnings.push_back(placeOf(index) + ": '" + word + "' reads as " + formatNumber(scanned.values[index]) + hintFor(word, whole));
      return;
    }
  }
}

}  // namespace

RouteCheck checkRoute(const std::string& path, const std::optional<tug::Position>& near) {
  RouteCheck check;
  check.near = near;
  kavel::platform::TextFile* probe = kavel::platform::textOpen(path.c_str());
  if (probe == nullptr) return check;
  kavel::platform::textClose(probe);
  check.opened = true;
  const Scanned scanned = scanAll(path);
  tug::RouteFile file;
  check.usable = tug::readRouteFile(path.c_str(), file);
  check.anchorNumbers = scanned.anchorNumbers;
  check.rowsInFile = scanned.rows;
  check.lastRowNumbers = scanned.lastRowNumbers;

  check.route.anchor = file.anchor;
  check.route.straightLength = file.straightLength;
  std::copy(std::begin(file.rows), std::end(file.rows), std::begin(check.route.rows));
  check.route.rowCount = file.rowCount;
  tug::fillRows(check.route.rows, check.route.rowCount);

  if (scanned.anchorNumbers < kAnchorNumbers)
    check.warnings.push_back("the first numbers give no anchor and straight length (" + std::to_string(scanned.anchorNumbers) +
                             " of 3 read): the module passes over this file");
  else if (scanned.rows == 0)
    check.warnings.push_back("the file has no row after its anchor: the module passes over it");
  if (scanned.rows > tug::kRouteRows)
    check.warnings.push_back("the file has " + std::to_string(scanned.rows) + " rows: the module reads the first " +
                             std::to_string(tug::kRouteRows) + " and ignores the rest");
  if (scanned.rows > 0 && scanned.rows <= tug::kRouteRows && scanned.lastRowNumbers < kRowNumbers)
    check.warnings.push_back("row " + std::to_string(scanned.rows - 1) + " gives " + std::to_string(scanned.lastRowNumbers) +
                             " of its 6 numbers: the rest read as 0, and a point of 0 0 stands for the one before it");
  if (check.route.straightLength < 0)
    check.warnings.push_back("the straight length is negative: the push has no straight part");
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

void drawRouteSvg(std::ostream& out, const RouteCheck& check) {
  const tug::TugRoute& route = check.route;
  // Route units around the anchor, x east and y south.
  const auto x = [&](const tug::Position& p) {
    return (static_cast<double>(p.longitude) - static_cast<double>(route.anchor.longitude)) * kUnitsPerDegree;
  };
  const auto y = [&](const tug::Position& p) {
    return -(static_cast<double>(p.latitude) - static_cast<double>(route.anchor.latitude)) * kUnitsPerDegree;
  };
  double extent = tug::kRouteNear * 1.1;
  for (std::int32_t i = 0; i < route.rowCount; ++i)
    for (const tug::Position& point : route.rows[i].points) extent = std::max({extent, std::abs(x(point)) * 1.1, std::abs(y(point)) * 1.1});
  if (check.near) extent = std::max({extent, std::abs(x(*check.near)) * 1.1, std::abs(y(*check.near)) * 1.1});
  const double stroke = extent / 400.0;
  const auto n = [](double value) { return formatNumber(value); };
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n(kDrawingPixels) << "\" height=\"" << n(kDrawingPixels)
      << "\" viewBox=\"" << n(-extent) << " " << n(-extent) << " " << n(2 * extent) << " " << n(2 * extent) << "\">\n";
  out << "<title>Tug route: anchor " << position(route.anchor) << ", " << route.rowCount << " rows; north up, "
      << "one unit 0.00001 degree</title>\n";
  out << "<rect x=\"" << n(-extent) << "\" y=\"" << n(-extent) << "\" width=\"" << n(2 * extent) << "\" height=\"" << n(2 * extent)
      << "\" fill=\"white\"/>\n";
  out << "<circle cx=\"0\" cy=\"0\" r=\"" << n(tug::kRouteNear) << "\" fill=\"none\" stroke=\"#88a\" stroke-width=\"" << n(stroke)
      << "\" stroke-dasharray=\"" << n(stroke * 8) << "\"><title>2000: a file this near is chosen</title></circle>\n";
  out << "<circle cx=\"0\" cy=\"0\" r=\"" << n(tug::kPointReached) << "\" fill=\"none\" stroke=\"#a44\" stroke-width=\""
      << n(stroke) << "\"><title>20: a point this near is reached</title></circle>\n";
  out << "<path d=\"M " << n(-6 * stroke) << " 0 H " << n(6 * stroke) << " M 0 " << n(-6 * stroke) << " V " << n(6 * stroke)
      << "\" stroke=\"black\" stroke-width=\"" << n(stroke) << "\"><title>anchor " << position(route.anchor) << "</title></path>\n";
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    const bool start = check.near && check.usable && i == check.startRow;
    const char* colour = start ? "#c60" : "#246";
    const tug::Position* points = route.rows[i].points;
    out << "<g><title>row " << i << (start ? " (the start row)" : "") << "</title>\n";
    out << "<polyline points=\"" << n(x(points[0])) << "," << n(y(points[0])) << " " << n(x(points[1])) << "," << n(y(points[1]))
        << " " << n(x(points[2])) << "," << n(y(points[2])) << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\""
        << n(stroke * 2) << "\"/>\n";
    for (int p = 0; p < tug::kRowPoints; ++p)
      out << "<circle cx=\"" << n(x(points[p])) << "\" cy=\"" << n(y(points[p])) << "\" r=\"" << n(stroke * (p == 2 ? 5 : 3))
          << "\" fill=\"" << colour << "\"/>\n";
    out << "<text x=\"" << n(x(points[2]) + 6 * stroke) << "\" y=\"" << n(y(points[2])) << "\" font-size=\"" << n(stroke * 14)
        << "\">row " << i << "</text>\n</g>\n";
  }
  if (check.near)
    out << "<circle cx=\"" << n(x(*check.near)) << "\" cy=\"" << n(y(*check.near)) << "\" r=\"" << n(stroke * 5)
        << "\" fill=\"#080\"><title>the aircraft, " << position(*check.near) << "</title></circle>\n";
  out << "</svg>\n";
}

}  // namespace kavelsim
