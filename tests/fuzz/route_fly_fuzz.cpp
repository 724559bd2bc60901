// `kavelsim route FILE.dat [--near LAT LON] [--svg OUT.svg] [--fly [--from LAT LON heading H]]` on
// whatever bytes a route file holds. Each input is a byte of choices (a position or none, a flight or
// none, a start or the file's own, how long to fly), the positions they ask for, and then the file.
// The properties:
// - no output holds a number that is not finite: the drawing and the flight's lines never spell
//   "inf" or "nan", and the checker's text only where the file's own words do;
// - the checker's claims are the module's: it never says the module stops reading at a number the
//   module's scans read, nor that ten rows end the reading unless the module read ten, and each
//   "reads as V" names the value the module's scan gave at that place; its own reading of the words
//   agrees with the module's scans;
// - a flight starts only from a place on the globe with a heading, as a scenario's `ground start`.
// The flight flies the module itself (a module file of the fuzz build, loaded afresh for each flight).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "sim/route/route_check.h"
#include "sim/route/route_flight.h"
#include "sim/scenario/numbers.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using kavel::fuzz::require;
namespace tug = kavel::tug;

constexpr char kShownName[] = "route.dat";
constexpr std::int64_t kShortestFlight = 5100;  // the tow starts at tick 5016 of a fresh module
constexpr std::int64_t kFlightStep = 100;
constexpr int kAnchorNumbers = 3;
constexpr int kRowNumbers = 6;

// The input's choices and positions, a byte at a time; zeros once it runs out.
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  unsigned byte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }
  double scaled(double low, double high) {
    const unsigned high8 = byte();
    const unsigned value = high8 << 8 | byte();
    return low + (high - low) * static_cast<double>(value) / 65535.0;
  }
  std::string_view rest() const { return bytes_.substr(std::min(at_, bytes_.size())); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The places of the numbers the module's own scans read from the file, as the checker names them.
std::string placeOf(int scan, int index) {
  if (scan == 0) return index == 0 ? "the anchor latitude" : index == 1 ? "the anchor longitude" : "the straight length";
  return "row " + std::to_string(scan - 1) + ", point " + std::to_string(index / 2) + (index % 2 == 0 ? " latitude" : " longitude");
}

struct ModuleRead {
  std::vector<std::pair<std::string, double>> numbers;  // place, value
  int rows = 0;
};

ModuleRead readAsTheModule(const std::string& path) {
  ModuleRead read;
  kavel::platform::TextFile* file = kavel::platform::textOpen(path.c_str());
  require(file != nullptr, "the route file opens");
  float latitude = 0.0f, longitude = 0.0f;
  int length = 0;
  const int anchor = kavel::platform::textScanAnchor(file, &latitude, &longitude, &length);
  const double anchorValues[] = {static_cast<double>(latitude), static_cast<double>(longitude), static_cast<double>(length)};
  for (int i = 0; i < anchor && i < kAnchorNumbers; ++i) read.numbers.emplace_back(placeOf(0, i), anchorValues[i]);
  for (; read.rows < tug::kRouteRows; ++read.rows) {
    float row[kRowNumbers] = {};
    const int count = kavel::platform::textScanRow(file, row);
    if (count < 1) break;
    for (int i = 0; i < count; ++i) read.numbers.emplace_back(placeOf(read.rows + 1, i), static_cast<double>(row[i]));
  }
  kavel::platform::textClose(file);
  return read;
}

const double* valueAt(const ModuleRead& read, const std::string& place) {
  for (const auto& [name, value] : read.numbers)
    if (name == place) return &value;
  return nullptr;
}

bool spellsNonFinite(std::string_view text) {
  return text.find("inf") != std::string_view::npos || text.find("nan") != std::string_view::npos;
}

// "line L, PLACE: ..." gives PLACE.
std::optional<std::string> placeOfWarning(const std::string& warning) {
  if (!warning.starts_with("line ")) return std::nullopt;
  const std::size_t comma = warning.find(", ");
  const std::size_t colon = warning.find(": ", comma);
  if (comma == std::string::npos || colon == std::string::npos) return std::nullopt;
  return warning.substr(comma + 2, colon - comma - 2);
}

void checkClaims(const kavelsim::RouteCheck& check, const ModuleRead& read) {
  for (const std::string& warning : check.warnings) {
    require(warning.find("parts from the module's") == std::string::npos, "the checker's reading of the words is the module's");
    const std::optional<std::string> place = placeOfWarning(warning);
    if (!place) continue;
    if (warning.find(": the module stops reading at ") != std::string::npos)
      require(valueAt(read, *place) == nullptr, "the module is never said to stop at a number it read");
    if (warning.find("is not read: the module reads 10 rows") != std::string::npos)
      require(read.rows == tug::kRouteRows, "ten rows end the reading only when the module read ten");
    const std::size_t readsAs = warning.rfind(" reads as ");
    if (readsAs != std::string::npos && warning.find("gives two numbers") == std::string::npos) {
      const double* value = valueAt(read, *place);
      require(value != nullptr, "a number said to read as a value is one the module read");
      const std::string said = warning.substr(readsAs + 10);
      const std::string module = kavelsim::formatNumber(*value);
      require(said == module || said.starts_with(module + " ("), "a number reads as the value the module's scan gave");
    }
  }
}

void checkDrawing(const kavelsim::RouteCheck& check, const std::vector<kavelsim::FlownTow>& tows) {
  std::ostringstream svg;
  kavelsim::drawRouteSvg(svg, check, tows);
  const std::string text = svg.str();
  require(text.starts_with("<svg ") && text.ends_with("</svg>\n"), "the drawing is one whole SVG");
  require(!spellsNonFinite(text), "the drawing holds no number that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = kavel::fuzz::scratchFile("route.dat");
  Input in(std::string_view(reinterpret_cast<const char*>(data), size));
  const unsigned choices = in.byte();
  const unsigned nearChoice = choices & 3u;  // none, given, the file's anchor
  const bool fly = (choices & 4u) != 0;
  const bool fromGiven = (choices & 8u) != 0;
  const std::int64_t ticks = kShortestFlight + kFlightStep * static_cast<std::int64_t>(choices >> 4);
  std::optional<tug::Position> near;
  if (nearChoice == 1)
    near = tug::Position{static_cast<float>(in.scaled(-90.0, 90.0)), static_cast<float>(in.scaled(-180.0, 180.0))};
  std::optional<kavelsim::GroundPlace> from;
  if (fromGiven) from = kavelsim::GroundPlace{in.scaled(-90.0, 90.0), in.scaled(-180.0, 180.0), in.scaled(0.0, 360.0)};
  const std::string_view file = in.rest();
  kavel::fuzz::writeScratchFile(path, file);

  kavelsim::RouteCheck check = kavelsim::checkRoute(path, std::nullopt);
  require(check.opened, "the route file opens");
  const ModuleRead read = readAsTheModule(path);
  checkClaims(check, read);
  if (nearChoice == 2) {
    const tug::Position anchor = check.route.anchor;
    if (std::abs(anchor.latitude) <= 90.0f && std::abs(anchor.longitude) <= 180.0f) near = anchor;  // false for NaN
  }
  if (near) check = kavelsim::checkRoute(path, near);

  std::ostringstream text;
  kavelsim::printRouteCheck(text, kShownName, check);
  require(spellsNonFinite(file) || !spellsNonFinite(text.str()), "the checker spells no number that is not finite");
  checkDrawing(check, {});
  if (!fly || !check.usable) return 0;

  std::string why;
  if (!from) from = kavelsim::defaultFlightStart(check, why);
  if (!from) {
    require(!why.empty() && !spellsNonFinite(why), "a flight that cannot start says why");
    return 0;
  }
  require(std::abs(from->latitude) <= 90.0 && std::abs(from->longitude) <= 180.0 && from->heading >= 0.0 &&
              from->heading <= 360.0,
          "a flight starts on the globe, with a heading");
  if (!near) check = kavelsim::checkRoute(path, tug::Position{static_cast<float>(from->latitude), static_cast<float>(from->longitude)});
  // One push a flight, the one the input picks: each is a flight of the module of its own.
  const kavelsim::Push push = kavelsim::kEveryPush[(choices >> 4) % std::size(kavelsim::kEveryPush)];
  kavelsim::RouteFlights flights;
  std::ostringstream err;
  const int code =
      kavelsim::flyRoute(path, check, *from, {push}, std::string(KAVEL_FUZZ_ROUTE_MODULE), flights, err, ticks);
  require(code == 0, "the flight is flown");
  std::ostringstream lines;
  kavelsim::printRouteFlights(lines, flights);
  require(!spellsNonFinite(lines.str()), "the flight's lines hold no number that is not finite");
  checkDrawing(check, flights.drawn());
  return 0;
}
