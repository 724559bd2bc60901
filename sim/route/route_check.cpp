#include "sim/route/route_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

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
// The drawing's room around what it shows; the aircraft is in the view up to this many times the
// route's own reach, beyond it an arrow points to it; the inset takes this share of the drawing.
constexpr double kViewMargin = 1.15;
constexpr double kAircraftInViewFactor = 3.0;
constexpr double kInsetShare = 0.3;

// The shortest text that reads back as the same float, as the module holds positions.
std::string number(float value) {
  if (!std::isfinite(value)) return formatNumber(static_cast<double>(value));
  std::string text;
  appendShortest(text, value);
  return text;
}

std::string position(tug::Position point) { return number(point.latitude) + " " + number(point.longitude); }

// Every number the module's scans take from the file, in order, and how many rows there are. Only
// the rows the module reads keep their numbers: the rest are counted, so a file of any length is
// read in the same small memory.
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
    if (scanned.rows < tug::kRouteRows)
      for (int i = 0; i < count; ++i) scanned.values.push_back(static_cast<double>(row[i]));
    ++scanned.rows;
    scanned.lastRowNumbers = count;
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

// A word of the file and the line it stands on.
struct TextWord {
  std::string text;
  int line = 0;
};

// The words of a file as a person reads them (runs of anything but blanks), each with its line, one
// at a time, so that a file of any length is read in the same small memory. A word is kept up to
// kLongestWord bytes; what is longer is shown cut.
constexpr std::size_t kLongestWord = 256;

class TextWords {
 public:
  explicit TextWords(std::FILE* file) : file_(file) {}

  bool next(TextWord& word) {
    word.text.clear();
    int c = std::getc(file_);
    for (; c != EOF && blank(c); c = std::getc(file_))
      if (c == '\n') ++line_;
    if (c == EOF) return false;
    word.line = line_;
    bool cut = false;
    for (; c != EOF && !blank(c); c = std::getc(file_)) {
      if (word.text.size() < kLongestWord)
        word.text.push_back(static_cast<char>(c));
      else
        cut = true;
    }
    if (c == '\n') ++line_;
    if (cut) word.text += "...";
    return true;
  }

 private:
  static bool blank(int c) { return std::isspace(c) != 0; }
  std::FILE* file_;
  int line_ = 1;
};

// Lines past where the module stops reading are named one by one up to this many, then counted.
constexpr int kMostLinesNamed = 10;

// How much of `piece` the Windows runtime's scan takes as one number: "%f" takes a sign, digits with
// one point and an exponent (e, E, d or D); "%i" a sign and a hexadecimal (0x), octal (0) or decimal
// whole number. 0 when it takes nothing.
std::size_t numberLength(std::string_view piece, bool whole) {
  std::size_t at = 0;
  const auto digits = [&](auto isDigit) {
    const std::size_t from = at;
    while (at < piece.size() && isDigit(static_cast<unsigned char>(piece[at]))) ++at;
    return at - from;
  };
  const auto decimal = [](unsigned char c) { return std::isdigit(c) != 0; };
  if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) ++at;
  const std::size_t start = at;
  if (whole) {
    if (piece.substr(at, 2) == "0x" || piece.substr(at, 2) == "0X") {
      at += 2;
      return digits([](unsigned char c) { return std::isxdigit(c) != 0; }) > 0 ? at : start + 1;
    }
    return digits(decimal) > 0 ? at : 0;
  }
  std::size_t mantissa = digits(decimal);
  if (at < piece.size() && piece[at] == '.') {
    ++at;
    mantissa += digits(decimal);
  }
  if (mantissa == 0) return 0;
  if (at < piece.size() && std::string_view("eEdD").find(piece[at]) != std::string_view::npos) {
    const std::size_t mark = at++;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) ++at;
    if (digits(decimal) == 0) at = mark;
  }
  return at;
}

std::string stopReason(const std::string& piece) {
  if (piece.starts_with(',')) return " (a comma is no part of a number)";
  if (piece.starts_with(';')) return " (a semicolon is no part of a number)";
  return " (no number begins there)";
}

std::string lineOf(int line) { return "line " + std::to_string(line) + ", "; }

// Every word the module reads otherwise than it is written, where a word gives two numbers, where the
// module stops reading and why, and each line it never reads.
void compareWithText(const std::string& path, const Scanned& scanned, std::vector<std::string>& warnings) {
  const InputFile file(path);
  if (!file) return;
  TextWords words(file.stream());
  // The module reads ten rows; the scan above counts the rest.
  const std::size_t readable = scanned.values.size();
  const bool pastTenRows = scanned.rows > tug::kRouteRows;
  std::size_t index = 0;
  std::optional<int> stoppedAt;
  std::string stopNote;
  int linesNamed = 0;
  int linesCounted = 0;
  for (TextWord word; words.next(word);) {
    if (stoppedAt) {
      if (word.line == *stoppedAt) continue;
      stoppedAt = word.line;
      if (linesNamed++ < kMostLinesNamed)
        warnings.push_back("line " + std::to_string(word.line) + " is not read" + stopNote);
      else
        ++linesCounted;
      continue;
    }
    std::string rest = word.text;
    while (!rest.empty()) {
      const bool whole = index == kAnchorNumbers - 1;
      const std::size_t length = index < readable ? numberLength(rest, whole) : 0;
      if (length == 0) {
        if (index >= readable && pastTenRows) {
          warnings.push_back(lineOf(word.line) + placeOf(index) + ": '" + rest + "' is not read: the module reads " +
                             std::to_string(tug::kRouteRows) + " rows");
          stopNote = ": the module reads " + std::to_string(tug::kRouteRows) + " rows";
        } else {
          warnings.push_back(lineOf(word.line) + placeOf(index) + ": the module stops reading at '" + rest + "'" +
                             stopReason(rest) + "; nothing after it is read");
          stopNote = " (the module stopped reading at line " + std::to_string(word.line) + ")";
        }
        stoppedAt = word.line;
        break;
      }
      const std::string piece = rest.substr(0, length);
      rest.erase(0, length);
      const std::optional<double> plain = plainReading(piece, whole);
      const std::string shown = rest.empty() && piece == word.text ? "'" + word.text + "'"
                                                                    : "'" + piece + "' of '" + word.text + "'";
      if (!plain || *plain != scanned.values[index])
        warnings.push_back(lineOf(word.line) + placeOf(index) + ": " + shown + " reads as " +
                           formatNumber(scanned.values[index]) + hintFor(piece, whole));
      ++index;
      if (!rest.empty() && index < readable && numberLength(rest, index == kAnchorNumbers - 1) > 0)
        warnings.push_back(lineOf(word.line) + "'" + word.text + "' gives two numbers: '" + piece + "' and, as " +
                           placeOf(index) + ", what follows ('" + rest + "')");
    }
  }
  if (linesCounted > 0)
    warnings.push_back("and " + std::to_string(linesCounted) + " more lines, to line " + std::to_string(*stoppedAt) +
                       ", are not read" + stopNote);
}

}  // namespace

bool RouteCheck::taken() const {
  return usable && (!near || static_cast<double>(anchorDistance) <= tug::kRouteNear);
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
  // The view holds what the route is: its rows and the 20 around the anchor; the aircraft too when it
  // stands near them, else an arrow points to it. The 2000 around the anchor, by which a file is
  // chosen, is drawn where the view is as large, else in an inset.
  double reach = tug::kPointReached;
  for (std::int32_t i = 0; i < route.rowCount; ++i)
    for (const tug::Position& point : route.rows[i].points) reach = std::max({reach, std::abs(x(point)), std::abs(y(point))});
  const double aircraftReach = check.near ? std::max(std::abs(x(*check.near)), std::abs(y(*check.near))) : 0.0;
  const bool aircraftInView = check.near && aircraftReach <= kAircraftInViewFactor * reach;
  if (aircraftInView) reach = std::max(reach, aircraftReach);
  const double extent = reach * kViewMargin;
  const bool nearCircleInView = extent >= tug::kRouteNear;
  const double stroke = extent / 400.0;
  const auto n = [](double value) { return formatNumber(value); };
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
  if (check.near && aircraftInView) {
    out << "<circle cx=\"" << n(x(*check.near)) << "\" cy=\"" << n(y(*check.near)) << "\" r=\"" << n(stroke * 5)
        << "\" fill=\"#080\"><title>the aircraft, " << position(*check.near) << "</title></circle>\n";
  } else if (check.near) {
    // Toward the aircraft, from the anchor to the edge of the view.
    const double length = std::max(aircraftReach, 1e-9);
    const double dx = x(*check.near) / length;
    const double dy = y(*check.near) / length;
    out << "<g><title>the aircraft, " << position(*check.near) << ", " << number(check.anchorDistance)
        << " units from the anchor</title>\n<line x1=\"" << n(dx * extent * 0.4) << "\" y1=\"" << n(dy * extent * 0.4)
        << "\" x2=\"" << n(dx * extent * 0.85) << "\" y2=\"" << n(dy * extent * 0.85) << "\" stroke=\"#080\" stroke-width=\""
        << n(stroke * 2) << "\" marker-end=\"url(#head)\"/>\n<text x=\"" << n(dx * extent * 0.4) << "\" y=\""
        << n(dy * extent * 0.4 - 4 * stroke) << "\" font-size=\"" << n(stroke * 14) << "\" fill=\"#080\">aircraft, "
        << number(check.anchorDistance) << " units</text>\n</g>\n";
  }
  if (!nearCircleInView) {
    // The inset: the 2000 around the anchor, the view as a box in it, and the aircraft.
    const double size = 2 * extent * kInsetShare;
    const double radius = std::max(tug::kRouteNear, check.near ? aircraftReach : 0.0) * kViewMargin;
    const double inner = radius / 100.0;
    out << "<svg x=\"" << n(extent - size - 4 * stroke) << "\" y=\"" << n(-extent + 4 * stroke) << "\" width=\"" << n(size)
        << "\" height=\"" << n(size) << "\" viewBox=\"" << n(-radius) << " " << n(-radius) << " " << n(2 * radius) << " "
        << n(2 * radius) << "\"><title>around the anchor: the 2000 by which a file is chosen</title>\n";
    out << "<rect x=\"" << n(-radius) << "\" y=\"" << n(-radius) << "\" width=\"" << n(2 * radius) << "\" height=\""
        << n(2 * radius) << "\" fill=\"#f4f6fa\" stroke=\"#88a\" stroke-width=\"" << n(inner) << "\"/>\n";
    nearCircle(inner * 2);
    out << "<rect x=\"" << n(-extent) << "\" y=\"" << n(-extent) << "\" width=\"" << n(2 * extent) << "\" height=\""
        << n(2 * extent) << "\" fill=\"none\" stroke=\"#246\" stroke-width=\"" << n(inner * 2) << "\"><title>the view</title></rect>\n";
    if (check.near)
      out << "<circle cx=\"" << n(x(*check.near)) << "\" cy=\"" << n(y(*check.near)) << "\" r=\"" << n(inner * 4)
          << "\" fill=\"#080\"><title>the aircraft</title></circle>\n";
    out << "<text x=\"" << n(-radius * 0.9) << "\" y=\"" << n(radius * 0.9) << "\" font-size=\"" << n(radius * 0.12)
        << "\">2000</text>\n</svg>\n";
  }
  out << "</svg>\n";
}

}  // namespace kavelsim
