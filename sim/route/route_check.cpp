/*
 * Reads a tug route file the way the module does and reports what the module would make of it.
 * checkRoute runs the module's reader beside a scan that supplies the counts, fills the rows,
 * gathers the warnings and, from a given position, works out the anchor distance and the start
 * row. The RouteCheck it returns is the shared result, which printRouteCheck puts into words. For
 * a folder, listedRouteFiles settles the order and overlapWarnings relies on it, because between
 * two files in reach the first listed wins.
 */
#include "sim/route/route_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/platform.h"
#include "sim/os/file_io.h"
#include "sim/route/route_text.h"
#include "sim/route/route_words.h"
#include "sim/route/tow_geometry.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr std::int64_t kStraightCallsPerLength = 10;  // the straight length counts tens of calls
constexpr double kNorthPole = 90.0;
constexpr double kDateLine = 180.0;
// The shortest text that reads back as the same float, as the module holds positions; a number that
// is not finite is said in words.
std::string number(float value) {
  if (std::isnan(value)) return "(no number)";
  if (std::isinf(value)) return value > 0 ? "(beyond a float)" : "(below a float)";
  std::string text;
  appendShortest(text, value);
  return text;
}

bool finite(tug::Position point) { return std::isfinite(point.latitude) && std::isfinite(point.longitude); }

// The route distance from a position to the nearest place an aircraft can stand (latitude within
// ±90, longitude within ±180): 0 on the globe.
double beyondTheGlobe(tug::Position point) {
  // Latitude 95, longitude 10 is measured against 90, 10. A NaN would pass through the clamp
  // unchanged, so callers test finite() first.
  const tug::Position nearest{std::clamp(point.latitude, static_cast<float>(-kNorthPole), static_cast<float>(kNorthPole)),
                              std::clamp(point.longitude, static_cast<float>(-kDateLine), static_cast<float>(kDateLine))};
  return tug::routeDistance(point, nearest);
}

// A coordinate beyond ±90 or ±180 degrees: what the module does with it.
void coordinateWarnings(const std::string& place, tug::Position point, double reach, const std::string& consequence,
                        std::vector<std::string>& warnings) {
  // Each coordinate is judged on its own, so a point beyond both limits gives two warnings. The
  // consequence depends on the whole point: it is added only when the point lies farther from the
  // globe than `reach`, since a point just past the limit can still be reached from a real place.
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
  // With fewer numbers the anchor was not fully given, and checkRoute has already warned about
  // that, so its place is not judged here.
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
      // These are the filled rows. A NaN never equals itself, so a NaN point repeated in the next
      // place is reported again under its own number.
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

// Metres covered in `seconds` from rest toward `speed` at `accel`.
double rampedMetres(double seconds, double speed, double accel) {
  // Constant acceleration up to `speed`, then steady. At speed 2 and accel 0.5 the ramp takes 4 s:
  // 2 s cover 0.5 * 4 / 2 = 1 m, and 10 s cover 20 - 4 = 16 m. Both formulas give 4 m at the end
  // of the ramp, so the result has no jump there.
  const double rampTime = speed / accel;
  if (seconds <= rampTime) return accel * seconds * seconds / 2.0;
  return speed * seconds - speed * speed / (2.0 * accel);
}

std::string straightWords(std::int32_t length) {
  if (length <= 0) return "no straight part: the push turns, and the tow follows the route, at once";
  const GroundParameters ground;
  // Widened before multiplying: a length of 300000000 makes 3000000000 calls, more than 32 bits
  // hold.
  const std::int64_t calls = static_cast<std::int64_t>(length) * kStraightCallsPerLength;
  const double seconds = static_cast<double>(calls) / kTowRate;
  // Push and forward tow run straight for the same time, not the same distance, so each is ramped
  // toward its own speed.
  return "the push runs straight for " + callWords(calls) + " (" + secondWords(seconds) + "), about " +
         metreWords(rampedMetres(seconds, ground.pushSpeed, ground.accel)) + " at the ground model's " +
         speedWords(ground.pushSpeed) + "; a forward tow runs straight as long, about " +
         metreWords(rampedMetres(seconds, towSpeed(ground), ground.accel)) + " at " + speedWords(towSpeed(ground)) +
         ", before it follows the route";
}

std::string anchorDistanceWords(tug::Position near, const RouteCheck& check) {
  // Comes first because a distance that is not finite has no useful figure in units or metres. The
  // metres are measured from the two places, not converted from the units, as a unit east is
  // shorter on the ground than a unit north.
  if (!std::isfinite(check.anchorDistance)) return "(no finite number)";
  return unitWords(static_cast<double>(check.anchorDistance)) + " (" + metreWords(metresBetween(near, check.route.anchor)) + ")";
}

// The start-row rule in words for this position, row by row.
void printStartRow(std::ostream& out, const RouteCheck& check) {
  const tug::TugRoute& route = check.route;
  // printRouteCheck gets here only with a position given and a usable file within 2000 units, so
  // `near` holds a value and the anchor distance has been computed.
  const tug::Position near = *check.near;
  if (check.startKept)
    out << "  start row: no row qualifies, so the tow starts on the row of the module's last choice (row 0 after it loads)\n";
  else
    out << "  from here the module starts at row " << check.startRow << ": its point 2 is the nearest to you of those that "
        << "lie nearer the anchor than you do and nearer you than the anchor does\n";
  // The two tests cut to whole units differently. With an anchor distance of 150.6, `best` is 150.
  // A point 150.4 from the anchor is cut to 150, which is less than 150.6, so it passes the first
  // test. A point 150.4 from you is also cut to 150, which is not less than 150, so it fails the
  // second. Cutting both sides alike would change which rows are reported as starts.
  const std::int32_t best = truncateToInt32(static_cast<double>(check.anchorDistance));
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    const tug::Position point = route.rows[i].points[2];
    const double fromYou = tug::routeDistance(near, point);
    const double fromAnchor = tug::routeDistance(route.anchor, point);
    out << "    row " << i << ": its point 2 lies " << unitWords(fromYou) << " from you and " << unitWords(fromAnchor)
        << " from the anchor: ";
    if (!(static_cast<double>(truncateToInt32(fromAnchor)) < static_cast<double>(check.anchorDistance)))
      out << "not nearer the anchor than you, no start\n";
    else if (!(truncateToInt32(fromYou) < best))
      out << "not nearer you than the anchor, no start\n";
    else
      out << (i == check.startRow && !check.startKept ? "a start, the nearest\n" : "a start\n");
  }
}

}  // namespace

bool RouteCheck::taken() const {
  // anchorDistance is filled in only for a usable file with a position, so both are tested before
  // it is compared. Without a position a reachable anchor is enough.
  return usable && anchorReachable && (!near || static_cast<double>(anchorDistance) <= tug::kRouteNear);
}

// Both early returns leave `opened` false: the first also gives the problem, the second is a
// refusal by the platform layer with no reason known. After them the steps build on each other:
// the rows are filled before the place warnings, the geometry warnings and the start row are
// worked out from them.
RouteCheck checkRoute(const std::string& path, const std::optional<tug::Position>& near) {
  RouteCheck check;
  check.near = near;
  // A FIFO or a device in the file's place is no route file, and opening it must not wait.
  if (const InputFile file(path); !file) {
    check.problem = file.problem();
    return check;
  }
  // Opened and closed just to learn whether it can be: readRouteFile answers only whether the
  // contents are usable, and a file that cannot be opened must be told apart from one the module
  // passes over.
  kavel::platform::TextFile* probe = kavel::platform::textOpen(path.c_str());
  if (probe == nullptr) return check;
  kavel::platform::textClose(probe);
  check.opened = true;
  // Two readings of one file: the scan tells how many numbers and rows the text gave, while
  // readRouteFile supplies the values and the verdict.
  const ModuleScans scanned = scanAsTheModule(path);
  tug::RouteFile file;
  check.usable = tug::readRouteFile(path.c_str(), file);
  check.anchorNumbers = scanned.anchorNumbers;
  check.rowsInFile = scanned.rowsInFile;

  check.route.anchor = file.anchor;
  check.route.straightLength = file.straightLength;
  // The rows are copied as read and only the copy is filled, so the start row, the printout and
  // the drawing all work on filled rows.
  std::copy(std::begin(file.rows), std::end(file.rows), std::begin(check.route.rows));
  check.route.rowCount = file.rowCount;
  tug::fillRows(check.route.rows, check.route.rowCount);
  // No aircraft comes within 2000 of an anchor that is no place on the globe.
  check.anchorReachable = finite(check.route.anchor) && beyondTheGlobe(check.route.anchor) <= tug::kRouteNear;

  // The missing anchor is reported first, and the missing row only when the anchor is complete, so
  // a file gets a single reason for being passed over.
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
  // What the route's shape lets a tow do, at the ground model's defaults.
  for (std::string& warning : towGeometryWarnings(check.route, GroundParameters{})) check.warnings.push_back(std::move(warning));
  compareWithText(path, scanned, check.warnings);

  if (near && check.usable) {
    // Kept as a float, so the comparison with 2000 is made on the rounded distance.
    // overlapWarnings rounds the same way.
    check.anchorDistance = static_cast<float>(tug::routeDistance(*near, check.route.anchor));
    check.startRow = tug::chooseStartRow(check.route, *near, check.anchorDistance, 0);
    // A qualifying row is chosen whatever row was kept before; with none, the kept one stays.
    const std::int32_t last = check.route.rowCount - 1;
    // chooseStartRow returns the row passed in when none qualifies, so it is asked twice with
    // different fallbacks. With four rows, answers of 0 and 3 mean that each call gave back its
    // own fallback: no row qualifies. If row 0 qualifies, the second call returns 0; if row 3 is
    // chosen, the first returns 3. With a single row both fallbacks would be row 0 and tell
    // nothing, hence last > 0.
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
    out << "anchor " << placeWords(route.anchor) << "\n";
    out << "straight length " << route.straightLength << ": " << straightWords(route.straightLength) << "\n";
  }
  const GroundParameters ground;
  out << "turning circle of the tug at its tow speed of " << speedWords(towSpeed(ground)) << ": "
      << metreWords(turningRadius(ground)) << " (its heading order moves 0.1° a gauge call; the ground model's defaults)\n";
  out << "rows " << route.rowCount << " (after the fill rule; the tow aims at point 2, then 1, then 0, then the anchor)\n";
  for (std::int32_t i = 0; i < route.rowCount; ++i) {
    out << "  row " << i << ":";
    for (int p = tug::kRowPoints - 1; p >= 0; --p)
      out << (p == tug::kRowPoints - 1 ? " " : ", ") << "point " << p << " " << placeWords(route.rows[i].points[p]);
    out << "\n";
  }
  if (check.near) {
    out << "from " << placeWords(*check.near) << ":\n";
    if (!check.usable) {
      out << "  the module passes over this file\n";
    } else {
      // A NaN distance fails this comparison and is reported as beyond reach.
      const bool chosen = static_cast<double>(check.anchorDistance) <= tug::kRouteNear;
      out << "  anchor distance " << anchorDistanceWords(*check.near, check) << ": "
          << (chosen ? "within 2000 units, the module takes this file (unless a file listed before it lies within 2000 units too)"
                     : "beyond 2000 units, the module passes over this file")
          << "\n";
      if (chosen) printStartRow(out, check);
    }
  }
  for (const std::string& warning : check.warnings) out << "warning: " << warning << "\n";
}

std::vector<std::string> listedRouteFiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> named;
  std::error_code error;
  // A folder that cannot be read gives an empty list. An error on the way ends the loop, and the
  // files found until then are still returned.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::string key = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length test keeps size() - 4 from wrapping round on short names.
    if (key.size() < 4 || key.compare(key.size() - 4, 4, ".DAT") != 0) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    named.emplace_back(key, it->path().string());
  }
  // The upper-case fold matters for characters between the two cases: AB.DAT sorts before A_1.DAT,
  // while a lower-case fold would put a_1.dat first. Names that differ only in case have equal
  // keys and fall back to their paths, so the order does not hang on how the folder is walked.
  std::sort(named.begin(), named.end());
  std::vector<std::string> paths;
  for (auto& [key, path] : named) paths.push_back(std::move(path));
  return paths;
}

std::vector<std::string> overlapWarnings(const std::vector<std::string>& paths, const std::optional<tug::Position>& near) {
  struct Read {
    std::string name;
    tug::Position anchor;
  };
  std::vector<Read> usable;
  for (const std::string& path : paths) {
    tug::RouteFile file;
    // A file that is not usable, or whose anchor is not finite, cannot compete for a position and
    // is left out. The listing order of the others is kept.
    if (tug::readRouteFile(path.c_str(), file) && finite(file.anchor))
      usable.push_back(Read{std::filesystem::path(path).filename().string(), file.anchor});
  }
  std::vector<std::string> warnings;
  if (near) {
    // Points into `usable`, which must not grow from here on.
    std::vector<const Read*> within;
    for (const Read& read : usable)
      if (static_cast<double>(static_cast<float>(tug::routeDistance(*near, read.anchor))) <= tug::kRouteNear)
        within.push_back(&read);
    // A single file in reach has no rival, so there is nothing to warn about.
    if (within.size() < 2) return warnings;
    std::string list;
    const Read* nearest = within.front();
    for (const Read* read : within) {
      list += (list.empty() ? "" : ", ") + read->name + " (" + distanceWords(*near, read->anchor) + ")";
      // Strictly less, so of two equally near anchors the earlier listed stays `nearest` and the
      // warning does not call the other one nearer.
      if (tug::routeDistance(*near, read->anchor) < tug::routeDistance(*near, nearest->anchor)) nearest = read;
    }
    warnings.push_back("from here the anchors of " + list + " all lie within 2000 units: the module takes " +
                       within.front()->name + ", the first listed" +
                       (nearest != within.front() ? ", not the nearer " + nearest->name : std::string()));
    return warnings;
  }
  // Without a position, each pair is tested for a place that could lie within 2000 units of both.
  // Anchors 3000 units apart have one, 1500 from each at the midpoint; beyond 4000 there is none.
  for (std::size_t i = 0; i < usable.size(); ++i)
    for (std::size_t j = i + 1; j < usable.size(); ++j)
      if (tug::routeDistance(usable[i].anchor, usable[j].anchor) <= 2.0 * tug::kRouteNear)
        warnings.push_back("the anchors of " + usable[i].name + " and " + usable[j].name + " lie " +
                           distanceWords(usable[i].anchor, usable[j].anchor) +
                           " apart: from wherever both lie within 2000 units, the module takes " + usable[i].name +
                           ", the first listed");
  return warnings;
}

}  // namespace kavelsim
