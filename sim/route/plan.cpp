/*
 * Turns the bytes of a JSON route plan into a route file and a simulated tow along it. readPlan
 * parses the JSON and lets PlanReader check each member, gathering mistakes rather than stopping
 * at the first. flyPlan then renders the plan twice, as text by planRouteFile and as values by
 * planRoute, and both must describe the same points. It flies the tow with these and collects the
 * trace, track, verdict and, on request, a drawing. A plan with mistakes is never flown.
 */
#include "sim/route/plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "sim/outputs/words/track_file.h"
#include "sim/route/json_value.h"
#include "sim/route/route_check.h"
#include "sim/route/route_words.h"
#include "sim/route/tow_geometry.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

// The route file, asRead and the test for a 0, 0 point all round to this many decimals. That test
// compares with the text "0.000000", so it must change along with this number. One step of
// latitude is about 0.11 m.
constexpr int kFileDecimals = 6;
constexpr std::size_t kLongestName = 64;
constexpr char kRouteFolder[] = "Gauges/TUG/";
constexpr double kTicksPerMinute = 60.0 * kTowRate;

const char* const kPlanMembers[] = {"stand", "push", "straight", "anchor", "rows", "file", "minutes", "ground"};

// Joins the names with commas for a message that tells the writer what is allowed.
std::string listed(const char* const* names, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ", ") + std::string(names[i]);
  return text;
}

// Reads the plan's members, each mistake said with its JSON path.
class PlanReader {
 public:
  explicit PlanReader(std::vector<std::string>& mistakes) : mistakes_(mistakes) {}

  // Reads on after a mistake, so one run reports as many as possible. The members read so far may
  // then be incomplete, which does no harm because the plan is handed out only if the list of
  // mistakes is empty at the end.
  std::optional<Plan> read(const JsonValue& root) {
    Plan plan;
    // Without an object there are no members to check, so this mistake alone ends the reading at
    // once.
    if (root.kind != JsonValue::Kind::Object) {
      mistake("$", "a plan is a JSON object, not " + std::string(jsonKindWords(root.kind)));
      return std::nullopt;
    }
    onlyMembers("$", root, kPlanMembers, std::size(kPlanMembers));
    if (const JsonValue* stand = required("$", root, "stand", JsonValue::Kind::Object)) {
      static const char* const kStand[] = {"lat", "lon", "heading"};
      onlyMembers("$.stand", *stand, kStand, std::size(kStand));
      plan.stand.latitude = degrees("$.stand", *stand, "lat", -90.0, 90.0);
      plan.stand.longitude = degrees("$.stand", *stand, "lon", -180.0, 180.0);
      plan.stand.heading = degrees("$.stand", *stand, "heading", 0.0, 360.0);
    }
    if (const JsonValue* push = required("$", root, "push", JsonValue::Kind::String)) {
      if (const std::optional<Push> named = pushNamed(push->text))
        plan.push = *named;
      else
        mistake("$.push", "back, left, right or forward, not \"" + shown(push->text) + "\"");
    }
    if (const JsonValue* straight = required("$", root, "straight", JsonValue::Kind::Number)) {
      // The value decides, not the spelling: 3, 3.0 and 3e0 all pass as 3, while 2.5 differs from
      // its floor and is refused. The range is tested before the conversion to an integer.
      if (straight->number != std::floor(straight->number) || straight->number < 0.0 ||
          straight->number > kPlanLongestStraight)
        mistake("$.straight", "a whole number from 0 to " + std::to_string(kPlanLongestStraight) +
                                  " (tens of gauge calls), not " + shown(straight->text));
      else
        plan.straight = truncateToInt32(straight->number);
    }
    if (const JsonValue* anchor = required("$", root, "anchor", JsonValue::Kind::Object)) {
      static const char* const kAnchor[] = {"lat", "lon"};
      onlyMembers("$.anchor", *anchor, kAnchor, std::size(kAnchor));
      plan.anchor.latitude = degrees("$.anchor", *anchor, "lat", -90.0, 90.0);
      plan.anchor.longitude = degrees("$.anchor", *anchor, "lon", -180.0, 180.0);
    }
    if (const JsonValue* rows = required("$", root, "rows", JsonValue::Kind::Array)) readRows(*rows, plan);
    if (const JsonValue* file = required("$", root, "file", JsonValue::Kind::String)) readFile(file->text, plan);
    // Minutes are turned into ticks and rounded up, so part of a tick counts as a whole one and
    // the tow gets at least one tick. Without this member plan.ticks keeps its default.
    if (const JsonValue* minutes = optional("$", root, "minutes", JsonValue::Kind::Number)) {
      if (!(minutes->number > 0.0 && minutes->number <= static_cast<double>(kPlanMostMinutes)))
        mistake("$.minutes", "above 0 and at most " + std::to_string(kPlanMostMinutes) + " (simulated minutes), not " +
                                 shown(minutes->text));
      else
        plan.ticks = std::max<std::int64_t>(1, truncateToInt64(std::ceil(minutes->number * kTicksPerMinute)));
    }
    if (const JsonValue* ground = optional("$", root, "ground", JsonValue::Kind::Object)) readGround(*ground, plan);
    // Any mistake, from whichever member, withholds the whole plan.
    if (!mistakes_.empty()) return std::nullopt;
    return plan;
  }

 private:
  // Makes text from the plan fit for a one-line message: control characters and quotes become '?',
  // and anything over 40 bytes is cut and marked with "...".
  static std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text.substr(0, 40))
      out.push_back(static_cast<unsigned char>(c) < 0x20 || c == '"' ? '?' : c);
    return text.size() > 40 ? out + "..." : out;
  }
  void mistake(const std::string& path, const std::string& words) { mistakes_.push_back(path + ": " + words); }

  // An unknown name is a mistake rather than ignored; otherwise a misspelt optional member such as
  // "minuts" would silently leave the default in force.
  void onlyMembers(const std::string& path, const JsonValue& object, const char* const* names, std::size_t count) {
    for (const auto& [name, unused] : object.object) {
      bool known = false;
      for (std::size_t i = 0; i < count; ++i) known = known || name == names[i];
      if (!known) mistake(path + "." + shown(name), "no such member here (the members are " + listed(names, count) + ")");
    }
  }

  // Absence is no mistake here, but a wrong kind is. Both give null, so the caller just skips the
  // member.
  const JsonValue* optional(const std::string& path, const JsonValue& object, const char* name, JsonValue::Kind kind) {
    const JsonValue* value = object.member(name);
    if (value == nullptr) return nullptr;
    if (value->kind != kind) {
      mistake(path + "." + name, std::string(jsonKindWords(kind)) + ", not " + std::string(jsonKindWords(value->kind)));
      return nullptr;
    }
    return value;
  }
  // Reports only absence itself and leaves the kind to optional. A member given as null is
  // present, so it is reported as the wrong kind, not as missing.
  const JsonValue* required(const std::string& path, const JsonValue& object, const char* name, JsonValue::Kind kind) {
    if (object.member(name) == nullptr) {
      mistake(path + "." + name, "missing");
      return nullptr;
    }
    return optional(path, object, name, kind);
  }

  // Both limits are allowed. After a mistake it returns 0.0 so that reading can go on; that value
  // never leaves the reader, since the mistake withholds the plan.
  double number(const std::string& path, const JsonValue& value, double low, double high, const char* what) {
    if (value.kind != JsonValue::Kind::Number) {
      mistake(path, std::string(what) + ", not " + std::string(jsonKindWords(value.kind)));
      return 0.0;
    }
    if (value.number < low || value.number > high) {
      mistake(path, std::string(what) + " from " + formatNumber(low) + " to " + formatNumber(high) + ", not " + shown(value.text));
      return 0.0;
    }
    return value.number;
  }
  double degrees(const std::string& path, const JsonValue& object, const char* name, double low, double high) {
    const JsonValue* value = object.member(name);
    if (value == nullptr) {
      mistake(path + "." + name, "missing");
      return 0.0;
    }
    return number(path + "." + name, *value, low, high, "degrees");
  }

  void readRows(const JsonValue& rows, Plan& plan) {
    // With too many rows the first ones, as many as the route can hold, are still checked for
    // mistakes of their own; with none there is nothing more to check.
    if (rows.array.empty() || rows.array.size() > static_cast<std::size_t>(tug::kRouteRows)) {
      mistake("$.rows", "from 1 to " + std::to_string(tug::kRouteRows) + " rows (the module reads ten), not " +
                            std::to_string(rows.array.size()));
      if (rows.array.empty()) return;
    }
    for (std::size_t r = 0; r < rows.array.size() && r < static_cast<std::size_t>(tug::kRouteRows); ++r) {
      const std::string path = "$.rows[" + std::to_string(r) + "]";
      const JsonValue& row = rows.array[r];
      if (row.kind != JsonValue::Kind::Array || row.array.empty() || row.array.size() > static_cast<std::size_t>(tug::kRowPoints)) {
        mistake(path, "a row is an array of 1 to 3 points, each [lat, lon]");
        continue;
      }
      // Points are kept in the order the plan gives them, which is the order of the tow;
      // filePoints later turns them round for the file.
      std::vector<PlanPoint> points;
      for (std::size_t p = 0; p < row.array.size(); ++p) {
        const std::string at = path + "[" + std::to_string(p) + "]";
        const JsonValue& point = row.array[p];
        if (point.kind != JsonValue::Kind::Array || point.array.size() != 2) {
          mistake(at, "a point is [lat, lon] in degrees");
          continue;
        }
        // The pair is judged as the file would write it: 0.0000004 rounds to 0.000000 and counts
        // as zero. The absolute value keeps a minus sign on a tiny negative number from defeating
        // the comparison. One coordinate of zero is fine; only both together are refused.
        const PlanPoint read{number(at + "[0]", point.array[0], -90.0, 90.0, "degrees"),
                             number(at + "[1]", point.array[1], -180.0, 180.0, "degrees")};
        // In a route file 0 0 stands for the point before it: no point of a plan can lie there.
        if (formatFixed(std::abs(read.latitude), kFileDecimals) == "0.000000" &&
            formatFixed(std::abs(read.longitude), kFileDecimals) == "0.000000")
          mistake(at, "0, 0 stands for the point before it in a route file: a point cannot lie there");
        points.push_back(read);
      }
      plan.rows.push_back(std::move(points));
    }
  }

  void readFile(const std::string& file, Plan& plan) {
    // Only a name in the module's route folder: nothing in the plan may reach another path.
    std::string path = file;
    for (char& c : path)
      if (c == '\\') c = '/';
    const std::string folder = kRouteFolder;
    // The path must be longer than the folder, which leaves at least one character for the name
    // and keeps path[i] in range below.
    bool inFolder = path.size() > folder.size();
    for (std::size_t i = 0; inFolder && i < folder.size(); ++i)
      inFolder = std::tolower(static_cast<unsigned char>(path[i])) == std::tolower(static_cast<unsigned char>(folder[i]));
    const std::string name = inFolder ? path.substr(folder.size()) : std::string();
    // The characters allowed below include no separator, so no subfolder can be named, and the ban
    // on a leading dot rules out "..".
    bool plain = !name.empty() && name.size() <= kLongestName && name.front() != '.';
    for (const char c : name)
      plain = plain && (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.');
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!inFolder || !plain || lower.size() <= 4 || !lower.ends_with(".dat")) {
      mistake("$.file", "a file of the module's route folder, Gauges/TUG/NAME.dat (NAME of letters, digits, '_', '-' and '.', "
                        "at most " + std::to_string(kLongestName) + "), not \"" + shown(file) + "\"");
      return;
    }
    // Built from the constant, not from the plan's spelling, so the folder is always written one
    // way while the name keeps its case: "gauges\tug\Pit.DAT" gives "Gauges/TUG/Pit.DAT".
    plan.file = kRouteFolder + name;
  }

  // Looks each member up in kGroundParameters, which also supplies its unit and limits. Parameters
  // that the plan leaves out keep the defaults of plan.ground.
  void readGround(const JsonValue& ground, Plan& plan) {
    for (const auto& [name, value] : ground.object) {
      const std::string path = "$.ground." + shown(name);
      const GroundParameterInfo* found = nullptr;
      for (const GroundParameterInfo& info : kGroundParameters)
        if (name == info.name) found = &info;
      if (found == nullptr) {
        std::string names;
        for (const GroundParameterInfo& info : kGroundParameters) names += (names.empty() ? "" : ", ") + std::string(info.name);
        mistake(path, "no such ground-model parameter (they are " + names + ")");
        continue;
      }
      // An entry without a pointer to a number is the one switch, brakeHolds, and takes true or
      // false. This must come before the last line of the loop, which uses the pointer.
      if (found->value == nullptr) {
        if (value.kind != JsonValue::Kind::Boolean)
          mistake(path, "true or false, not " + std::string(jsonKindWords(value.kind)));
        else
          plan.ground.brakeHolds = value.boolean;
        continue;
      }
      if (value.kind != JsonValue::Kind::Number) {
        mistake(path, "a number in " + std::string(found->unit) + ", not " + std::string(jsonKindWords(value.kind)));
        continue;
      }
      // Some parameters may be zero and others must be above it; the upper limit is the same for
      // both.
      const bool fits = found->positive ? value.number > 0.0 && value.number <= kLargestGroundParameter
                                        : value.number >= 0.0 && value.number <= kLargestGroundParameter;
      if (!fits) {
        mistake(path, std::string(found->positive ? "above 0" : "from 0") + " to " + formatNumber(kLargestGroundParameter) + " " +
                          found->unit + ", not " + shown(value.text));
        continue;
      }
      // found->value is a pointer to a member, so the table entry picks which field of plan.ground
      // is set.
      plan.ground.*found->value = value.number;
    }
  }

  // The caller's list, which must outlive the reader.
  std::vector<std::string>& mistakes_;
};

std::string fixed(double value) { return formatFixed(value, kFileDecimals); }

// Goes through the six-decimal text and back, so that the route in memory holds what a reader of
// the file would get, not the plan's finer value.
float asRead(double value) {
  return static_cast<float>(readDecimal(fixed(value)).value_or(value));
}

// The points of a row as the file holds them: point 0, 1, 2, the first visited being point 2.
std::vector<PlanPoint> filePoints(const std::vector<PlanPoint>& visited) {
  // Needs a row of one to three points, as readRows ensures. A shorter row is filled by
  // repetition: A, B, C gives C, B, A; A, B gives B, B, A; and A alone gives A, A, A.
  const PlanPoint& first = visited.front();
  const PlanPoint& last = visited.back();
  const PlanPoint& middle = visited.size() == 3 ? visited[1] : last;
  return {last, middle, first};
}

}  // namespace

// Afterwards either the plan is set or the mistakes are not empty. Broken JSON gives a single
// mistake, as there is then no value to check further.
PlanReading readPlan(std::string_view bytes) {
  PlanReading reading;
  const JsonReading json = readJson(bytes);
  if (!json.ok) {
    reading.mistakes.push_back("$: " + json.mistake);
    return reading;
  }
  reading.plan = PlanReader(reading.mistakes).read(json.value);
  return reading;
}

// The first line holds the anchor and the straight length; each row then takes one line of three
// points, six numbers in all.
std::string planRouteFile(const Plan& plan) {
  std::string text = fixed(plan.anchor.latitude) + " " + fixed(plan.anchor.longitude) + " " + std::to_string(plan.straight) + "\n";
  for (const std::vector<PlanPoint>& row : plan.rows) {
    // Appended piece by piece: MinGW's g++ 12 warns of a false overlap in a literal + a string.
    bool first = true;
    for (const PlanPoint& point : filePoints(row)) {
      if (!first) text += ' ';
      first = false;
      text += fixed(point.latitude);
      text += ' ';
      text += fixed(point.longitude);
    }
    text += '\n';
  }
  return text;
}

// The counterpart of planRouteFile in memory. It uses the same filePoints and the same rounding,
// and a change to one must be made in the other or the tow would follow a route unlike the file.
tug::TugRoute planRoute(const Plan& plan) {
  tug::TugRoute route;
  route.anchor = tug::Position{asRead(plan.anchor.latitude), asRead(plan.anchor.longitude)};
  route.straightLength = plan.straight;
  for (const std::vector<PlanPoint>& row : plan.rows) {
    const std::vector<PlanPoint> points = filePoints(row);
    for (int p = 0; p < tug::kRowPoints; ++p)
      route.rows[route.rowCount].points[p] = tug::Position{asRead(points[static_cast<std::size_t>(p)].latitude),
                                                          asRead(points[static_cast<std::size_t>(p)].longitude)};
    ++route.rowCount;
  }
  return route;
}

PlanFlight flyPlan(std::string_view bytes, const std::optional<std::string>& module, bool drawing) {
  PlanFlight result;
  const PlanReading reading = readPlan(bytes);
  if (!reading.plan) {
    // A bad plan ends here with every mistake on a line of its own, before any route text is made.
    result.exitCode = kExitBadInput;
    for (const std::string& mistake : reading.mistakes) result.errors += "plan: " + mistake + "\n";
    return result;
  }
  const Plan& plan = *reading.plan;
  result.route = planRouteFile(plan);
  TowRequest request;
  request.fileName = plan.file;
  request.routeText = result.route;
  request.route = planRoute(plan);
  request.stand = plan.stand;
  request.push = plan.push;
  request.ground = plan.ground;
  request.ticks = plan.ticks;

  FlightRequest base;
  base.module = module;
  base.trace = "-";
  std::ostringstream trace;
  std::ostringstream track;
  TrackFile trackFile(track, kTowRate);
  // The request keeps only a pointer, so trackFile and the stream beneath it must live until
  // flyTow returns.
  base.groundObservers.push_back(&trackFile);
  std::ostringstream err;
  TowOutcome outcome;
  const int code = flyTow(request, std::move(base), trace, outcome, err, &result.scenario);
  // Comes before track is read below, so that the text taken includes whatever finishing writes.
  trackFile.finish();
  // Any code but kExitPassed means that the tow gave no usable outcome: the caller gets the errors
  // and the route text, but no trace, track or verdict.
  if (code != kExitPassed) {
    result.exitCode = code;
    result.errors = err.str();
    return result;
  }
  result.trace = trace.str();
  result.track = track.str();
  result.path = outcome.path;
  // The verdict is built in order: geometry warnings first, then the verdict on the tow, then
  // advice on circling if there is any.
  for (const std::string& warning : towGeometryWarnings(request.route, plan.ground)) result.verdict += "warning: " + warning + "\n";
  result.verdict += std::string(pushWords(plan.push)) + ": " + towVerdict(request, outcome) + "\n";
  if (const std::string advice = circlingAdvice(request, outcome); !advice.empty()) result.verdict += advice + "\n";
  if (drawing) {
    // The drawing expects the result of a route check. The route was made here and not read from a
    // file, so the flags are set by hand and the distances come from the tow's outcome.
    RouteCheck check;
    check.opened = true;
    check.usable = true;
    check.route = request.route;
    check.near = tug::Position{static_cast<float>(plan.stand.latitude), static_cast<float>(plan.stand.longitude)};
    check.anchorDistance = outcome.anchorDistance;
    check.startRow = outcome.startRow;
    std::ostringstream svg;
    drawRouteSvg(svg, check, {FlownTow{std::string(pushWord(plan.push)), outcome.path}});
    result.svg = svg.str();
  }
  // A tow that ran but did not arrive still returns its trace, track and verdict; only the exit
  // code tells it from a success.
  result.exitCode = arrived(outcome) ? kExitPassed : kExitFailed;
  return result;
}

}  // namespace kavelsim
