// The tug's route reader and route choice over generated route folders. Each input lays out a fresh
// "Gauges/TUG" of a few files and an aircraft position. Most files are written from numbers this target
// knows (plain decimals, d exponents, huge and tiny values, long digit runs; the straight length in
// decimal, hex or octal, wrapping past 32 bits; any number of rows, a short last row, junk after the
// numbers), some are raw bytes, and a folder may carry a route file's name. The properties:
// - reading a known file gives exactly its numbers, at most ten rows, each row cleared first, and
//   passes over a file without its three anchor numbers or a row;
// - nothing beside the route or the file read is written (guard bytes around them);
// - the choice takes the first listed file that is usable and lies within 2000 of the aircraft, with
//   that file's own anchor, straight length and rows (filled), and a start row that names one of its
//   rows; a choice that finds nothing changes nothing but the found flag.
// Where a raw file is listed before the known choice, only what holds for any choice is checked.
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"
#include "tug/route.h"

namespace {

using kavel::fuzz::require;
using kavel::tug::Position;
using kavel::tug::RouteFile;
using kavel::tug::TugRoute;

constexpr int kMaxFiles = 6;
constexpr int kMaxRows = 14;  // more than a route keeps
constexpr int kGuardBytes = 64;
constexpr unsigned char kGuard = 0xA5;

// The input, read a byte at a time; zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  unsigned below(unsigned n) { return n == 0 ? 0 : byte() % n; }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }
  std::string_view rest(std::size_t most) {
    const std::size_t n = std::min(most, size_ - at_);
    const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }
  bool done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A decimal number as written and the float any reader of decimals makes of it (through double).
struct Number {
  std::string text;
  float value = 0.0f;
};

float readDecimal(std::string text) {
  std::replace(text.begin(), text.end(), 'd', 'e');
  std::replace(text.begin(), text.end(), 'D', 'e');
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

Number degrees(Input& in, float near) {
  std::string text;
  char buffer[64];
  switch (in.below(10)) {
    case 0:
      text = "0";
      break;
    case 1:  // a huge value: infinite as a float
      text = in.below(2) ? "1e39" : "-3.5E40";
      break;
    case 2:  // a tiny one: zero as a float
      text = "1e-50";
      break;
    case 3:  // a d exponent
      std::snprintf(buffer, sizeof buffer, "%ud%u", in.below(100), in.below(3));
      text = buffer;
      break;
    case 4: {  // a long digit run
      text = in.below(2) ? "+" : "";
      text += std::to_string(in.below(90) + 1);
      text += '.';
      for (unsigned i = 0, n = 20 + in.below(40); i < n; ++i) text += static_cast<char>('0' + in.below(10));
      break;
    }
    default: {  // within about 3000 units of the given point, in steps of 2^-17 degree (written exactly)
      const double value = static_cast<double>(near) + (static_cast<int>(in.word() % 8192) - 4096) / 131072.0;
      std::snprintf(buffer, sizeof buffer, "%.17f", value);
      text = buffer;
      break;
    }
  }
  return Number{text, readDecimal(text)};
}

// The straight length as "%i" reads it: decimal, hex or octal, wrapping at 32 bits, signed.
struct Length {
  std::string text;
  std::int32_t value = 0;
};

Length straightLength(Input& in) {
  std::uint64_t magnitude = 0;
  switch (in.below(4)) {
    case 0: magnitude = in.below(200); break;
    case 1: magnitude = in.word(); break;
    case 2: magnitude = (static_cast<std::uint64_t>(in.word()) << 32) | in.word(); break;
    default: magnitude = 0x100000010ULL; break;
  }
  const unsigned sign = in.below(3);  // none, "-", "+"
  char buffer[48];
  switch (in.below(4)) {
    case 0: std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, magnitude); break;
    case 1: std::snprintf(buffer, sizeof buffer, "0X%" PRIX64, magnitude); break;
    case 2: std::snprintf(buffer, sizeof buffer, "0%" PRIo64, magnitude); break;
    default: std::snprintf(buffer, sizeof buffer, "%" PRIu64, magnitude); break;
  }
  const std::uint32_t wrapped = static_cast<std::uint32_t>(magnitude);
  const std::uint32_t read = sign == 1 ? 0u - wrapped : wrapped;
  Length out;
  out.text = std::string(sign == 1 ? "-" : sign == 2 ? "+" : "") + buffer;
  out.value = static_cast<std::int32_t>(read);
  return out;
}

const char* separator(Input& in) {
  static const char* const kSeparators[] = {" ", "\t", "\n", "\r\n", "  \n\t"};
  return kSeparators[in.below(std::size(kSeparators))];
}

enum class Kind { kKnown, kRaw, kFolder };

struct GeneratedFile {
  std::string name;
  Kind kind = Kind::kKnown;
  std::string text;
  bool usable = false;  // known files only
  RouteFile expected;
};

// A file of known numbers: maybe fewer than three anchor numbers, then rows, then maybe junk that no
// number begins with.
GeneratedFile knownFile(Input& in, Position aircraft) {
  GeneratedFile file;
  const unsigned anchorNumbers = in.below(8) == 0 ? in.below(3) : 3;
  const Number lat = degrees(in, aircraft.latitude);
  const Number lon = degrees(in, aircraft.longitude);
  const Length length = straightLength(in);
  file.text = separator(in) + lat.text;
  if (anchorNumbers > 1) file.text += separator(in) + lon.text;
  if (anchorNumbers > 2) file.text += separator(in) + length.text;
  file.expected.anchor = Position{lat.value, lon.value};
  file.expected.straightLength = length.value;

  // Without all three anchor numbers, nothing follows but junk: a row's number would be read as the
  // straight length.
  const unsigned rows = anchorNumbers == 3 ? in.below(kMaxRows + 1) : 0;
  const unsigned lastNumbers = in.below(6) + 1;  // a short last row
  for (unsigned row = 0; row < rows; ++row) {
    const unsigned numbers = row + 1 == rows ? lastNumbers : 6;
    float values[6] = {};
    for (unsigned i = 0; i < numbers; ++i) {
      const Number n = degrees(in, i % 2 == 0 ? aircraft.latitude : aircraft.longitude);
      file.text += separator(in) + n.text;
      values[i] = n.value;
    }
    if (anchorNumbers == 3 && row < static_cast<unsigned>(kavel::tug::kRouteRows)) {
      for (int p = 0; p < kavel::tug::kRowPoints; ++p)
        file.expected.rows[row].points[p] = Position{values[2 * p], values[2 * p + 1]};
      file.expected.rowCount = static_cast<std::int32_t>(row + 1);
    }
  }
  switch (in.below(4)) {
    case 0: file.text += std::string(separator(in)) + "x" + std::string(in.rest(in.below(32))); break;
    case 1: file.text += std::string(separator(in)) + "\x1a" + std::string(in.rest(in.below(32))); break;
    case 2: file.text += separator(in); break;
    default: break;
  }
  file.usable = anchorNumbers == 3 && rows > 0;
  if (!file.usable) file.expected.rowCount = 0;
  return file;
}

// Names that differ without case from each other, in a case of the input's choosing.
std::string fileName(Input& in, std::vector<std::string>& taken) {
  static const char* const kStems[] = {"a", "B2", "route", "kavel_stand12", "Z", "_x", "0", "x"};
  static const char* const kEndings[] = {".dat", ".DAT", ".Dat", ".txt"};
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string name = kStems[in.below(std::size(kStems))];
    name += kEndings[in.below(std::size(kEndings))];
    for (char& c : name)
      if (in.below(4) == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string folded = name;
    for (char& c : folded)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (std::find(taken.begin(), taken.end(), folded) != taken.end()) continue;
    taken.push_back(folded);
    return name;
  }
  return {};
}

std::string folded(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool listed(const std::string& name) {
  const std::string upper = folded(name);
  return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".DAT") == 0;
}

bool samePosition(Position a, Position b) { return a.latitude == b.latitude && a.longitude == b.longitude; }

bool sameRows(const kavel::tug::RouteRow* a, const kavel::tug::RouteRow* b, std::int32_t count) {
  for (std::int32_t r = 0; r < count; ++r)
    for (int p = 0; p < kavel::tug::kRowPoints; ++p)
      if (!samePosition(a[r].points[p], b[r].points[p])) return false;
  return true;
}

double distance(Position from, Position to) {
  const double dLat = static_cast<double>(to.latitude) - static_cast<double>(from.latitude);
  const double dLon = static_cast<double>(to.longitude) - static_cast<double>(from.longitude);
  return std::sqrt(dLat * dLat * 1e4 + dLon * dLon * 1e4) * 1e3;
}

// The anchor distance is kept as a float.
float anchorDistanceOf(Position aircraft, Position anchor) { return static_cast<float>(distance(aircraft, anchor)); }

std::int32_t truncated(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

template <typename T>
struct Guarded {
  unsigned char before[kGuardBytes];
  T value;
  unsigned char after[kGuardBytes];
  Guarded() {
    std::memset(before, kGuard, sizeof before);
    std::memset(after, kGuard, sizeof after);
  }
  bool intact() const {
    for (int i = 0; i < kGuardBytes; ++i)
      if (before[i] != kGuard || after[i] != kGuard) return false;
    return true;
  }
};

std::string initialFolder;
int roundNumber = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  initialFolder = std::filesystem::current_path().string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  Input in(data, size);
  const Position aircraft{static_cast<float>(in.below(170)) - 85.0f + in.below(64) / 64.0f,
                          static_cast<float>(in.below(360)) - 180.0f + in.below(64) / 64.0f};

  std::vector<GeneratedFile> files;
  std::vector<std::string> taken;
  const unsigned count = in.below(kMaxFiles) + 1;
  for (unsigned i = 0; i < count && !in.done(); ++i) {
    const std::string name = fileName(in, taken);
    if (name.empty()) continue;
    const unsigned kind = in.below(10);
    GeneratedFile file;
    if (kind == 0) {
      file.kind = Kind::kFolder;
    } else if (kind == 1) {
      file.kind = Kind::kRaw;
      file.text = std::string(in.rest(in.below(96)));
    } else {
      file = knownFile(in, aircraft);
    }
    file.name = name;
    files.push_back(std::move(file));
  }

  // A fresh folder each round, so that nothing a listing kept of an earlier round is seen.
  const fs::path top = fs::path(kavel::fuzz::scratchFile("rounds")) / std::to_string(++roundNumber);
  std::error_code ignored;
  fs::remove_all(fs::path(kavel::fuzz::scratchFile("rounds")) / std::to_string(roundNumber - 1), ignored);
  fs::create_directories(top / "Gauges" / "TUG");
  for (const GeneratedFile& file : files) {
    const fs::path path = top / "Gauges" / "TUG" / file.name;
    if (file.kind == Kind::kFolder)
      fs::create_directory(path);
    else
      kavel::fuzz::writeScratchFile(path.string(), file.text);
  }

  // The previous choice's state, as a click may find it.
  Guarded<TugRoute> route;
  route.value.anchor = Position{1.0f, 2.0f};
  route.value.straightLength = static_cast<std::int32_t>(in.word());
  route.value.startRow = static_cast<std::int32_t>(in.below(16)) - 2;
  route.value.rowCount = static_cast<std::int32_t>(in.below(11));
  route.value.pointIndex = static_cast<std::int32_t>(in.below(4));
  route.value.routeFound = 1;
  TugRoute before;
  std::memcpy(&before, &route.value, sizeof before);

  // Every known file read alone, and then the choice, from the round's folder.
  require(chdir(top.c_str()) == 0, "the round's folder is entered");
  bool readsExact = true;
  bool readGuards = true;
  for (const GeneratedFile& file : files) {
    if (file.kind != Kind::kKnown) continue;
    Guarded<RouteFile> read;
    std::memset(&read.value, 0x5A, sizeof read.value);
    const bool usable = kavel::tug::readRouteFile(("Gauges\\TUG\\" + file.name).c_str(), read.value);
    readGuards = readGuards && read.intact();
    if (usable != file.usable) readsExact = false;
    if (!usable || !file.usable) continue;
    const RouteFile& want = file.expected;
    const RouteFile& got = read.value;
    readsExact = readsExact && samePosition(got.anchor, want.anchor) && got.straightLength == want.straightLength &&
                 got.rowCount == want.rowCount && sameRows(got.rows, want.rows, kavel::tug::kRouteRows);
  }
  kavel::tug::chooseRoute(route.value, aircraft);
  require(chdir(initialFolder.c_str()) == 0, "the first folder is entered again");

  require(readGuards, "reading a route file writes nothing beside it");
  require(readsExact, "a known route file reads as its numbers, at most ten rows, usable when it has an anchor and a row");
  require(route.intact(), "the route choice writes nothing beside the route");

  // The choice the listing order gives: names without case, upper-case fold.
  std::vector<const GeneratedFile*> order;
  for (const GeneratedFile& file : files)
    if (listed(file.name)) order.push_back(&file);
  std::sort(order.begin(), order.end(),
            [](const GeneratedFile* a, const GeneratedFile* b) { return folded(a->name) < folded(b->name); });
  const GeneratedFile* chosen = nullptr;
  bool rawBefore = false;
  for (const GeneratedFile* file : order) {
    if (file->kind == Kind::kRaw) rawBefore = true;
    if (file->kind != Kind::kKnown || !file->usable) continue;
    if (static_cast<double>(anchorDistanceOf(aircraft, file->expected.anchor)) <= 2000.0) {
      chosen = file;
      break;
    }
  }

  const TugRoute& got = route.value;
  if (got.routeFound != 1) {
    require(rawBefore || chosen == nullptr, "a usable file within 2000 is chosen");
    TugRoute unchanged = before;
    unchanged.routeFound = 0;
    require(std::memcmp(&unchanged, &got, sizeof got) == 0, "a choice that finds nothing changes nothing else");
    return 0;
  }
  require(got.routeFound == 1 && got.pointIndex == kavel::tug::kFirstAimedPoint, "a chosen route aims at point 2");
  require(got.rowCount >= 1 && got.rowCount <= kavel::tug::kRouteRows, "a chosen route has one to ten rows");
  require(got.startRow >= 0 && got.startRow < got.rowCount, "the start row names a row of the chosen file");
  require(static_cast<double>(anchorDistanceOf(aircraft, got.anchor)) <= 2000.0, "the chosen anchor lies within 2000");
  if (rawBefore) return 0;
  require(chosen != nullptr, "a route is chosen only from a usable file within 2000");

  const RouteFile& want = chosen->expected;
  require(samePosition(got.anchor, want.anchor) && got.straightLength == want.straightLength,
          "the chosen file supplied its own anchor and straight length");
  kavel::tug::RouteRow filled[kavel::tug::kRouteRows];
  std::memcpy(filled, want.rows, sizeof filled);
  for (auto& row : filled) {
    auto blank = [](Position p) { return p.latitude == 0.0f && p.longitude == 0.0f; };
    if (blank(row.points[1])) row.points[1] = row.points[0];
    if (blank(row.points[2])) row.points[2] = row.points[1];
  }
  require(got.rowCount == want.rowCount && sameRows(got.rows, filled, got.rowCount),
          "the chosen route holds the chosen file's rows, filled");

  // The start row: among rows whose point 2 is nearer the aircraft than the anchor is and nearer the
  // anchor than the aircraft is, the nearest (earlier of equals); else the kept row if it is one of
  // this file's, else row 0.
  const float anchorDistance = anchorDistanceOf(aircraft, want.anchor);
  std::int32_t best = truncated(static_cast<double>(anchorDistance));
  std::int32_t startRow = before.startRow;
  for (std::int32_t r = 0; r < want.rowCount; ++r) {
    const std::int32_t e = truncated(distance(aircraft, filled[r].points[2]));
    if (e >= best) continue;
    if (static_cast<double>(truncated(distance(want.anchor, filled[r].points[2]))) < static_cast<double>(anchorDistance)) {
      best = e;
      startRow = r;
    }
  }
  if (startRow < 0 || startRow >= want.rowCount) startRow = 0;
  require(got.startRow == startRow, "the start row is the nearest qualifying row, else the kept one of this file");
  return 0;
}
