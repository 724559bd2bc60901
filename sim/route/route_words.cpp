/*
 * Turns the numbers of routes and tows into text and measures short distances on the ground. Each
 * quantity goes through formatFixed with its own count of decimals from the header, so one kind of
 * number looks the same wherever it is written. Positions held as floats are first brought back to
 * their shortest decimal, then share the path of the double ones. The metre functions rest on one
 * length per degree of latitude, with east-west lengths shrunk by the cosine of the latitude.
 */
#include "sim/route/route_words.h"

#include <cmath>

#include "sim/ground/ground_math.h"
#include "sim/outputs/moments.h"
#include "sim/scenario/ground_setup.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr double kUnitsPerDegree = 100000.0;  // one route unit is 0.00001°
constexpr double kMetresPerDegree = kMeridianMetres / kDegreesPerTurn;
// Clockwise from north, one per kCompassSector degrees. compassWord indexes this by sector number,
// so the order and the count belong with that width.
constexpr std::string_view kCompass[] = {"north", "north-east", "east", "south-east",
                                         "south", "south-west", "west", "north-west"};
constexpr double kCompassSector = 45.0;

std::string signedDegrees(double value, const char* positive, const char* negative) {
  if (!std::isfinite(value)) return "(no finite number)";
  // A value that rounds to 0 has no side.
  const std::string magnitude = formatFixed(std::abs(value), kPlaceDecimals);
  // Judged on the rounded text, not on the value: -0.0000004 becomes "0.000000", which holds
  // nothing but zeros and the point, and so gets the positive letter instead of S or W.
  const bool zero = magnitude.find_first_not_of("0.") == std::string::npos;
  return magnitude + "° " + (zero ? positive : value < 0.0 ? negative : positive);
}

// A float as the shortest decimal that reads back as it, so 55.9726f is said 55.972600, not 55.972599.
double asWritten(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  std::string text;
  appendShortest(text, value);
  return readDecimal(text).value_or(static_cast<double>(value));
}

}  // namespace

std::string placeWords(double latitude, double longitude) {
  return signedDegrees(latitude, "N", "S") + " " + signedDegrees(longitude, "E", "W");
}

std::string placeWords(kavel::tug::Position position) {
  return placeWords(asWritten(position.latitude), asWritten(position.longitude));
}

std::string headingWords(double degrees) { return formatFixed(degrees, kHeadingDecimals) + "°"; }
std::string metreWords(double metres) { return formatFixed(metres, kMetreDecimals) + " m"; }
std::string unitWords(double units) { return formatFixed(units, kUnitDecimals) + " units"; }
std::string speedWords(double metresPerSecond) { return formatFixed(metresPerSecond, kSpeedDecimals) + " m/s"; }
std::string secondWords(double seconds) { return formatFixed(seconds, kSecondDecimals) + " s"; }
std::string callWords(std::int64_t calls) { return std::to_string(calls) + " gauge calls"; }
std::string clockWords(std::int64_t tick, double rate) { return clockText(tick, rate); }

double metresPerUnitNorth() { return kMetresPerDegree / kUnitsPerDegree; }
// A degree of longitude narrows toward the poles: at latitude 60 the cosine is 0.5, so a unit east
// is half a unit north.
double metresPerUnitEast(double latitude) { return metresPerUnitNorth() * cosDegrees(latitude); }

// The floats are widened before subtracting, so the small differences are taken in double.
double metresBetween(kavel::tug::Position from, kavel::tug::Position to) {
  const double fromLatitude = static_cast<double>(from.latitude);
  const double toLatitude = static_cast<double>(to.latitude);
  const double north = (toLatitude - fromLatitude) * kMetresPerDegree;
  const double east = (static_cast<double>(to.longitude) - static_cast<double>(from.longitude)) * kMetresPerDegree *
                      cosDegrees((fromLatitude + toLatitude) / 2.0);
  return std::sqrt(north * north + east * east);
}

// The two figures are measured separately: units by the tug's own routeDistance, metres by
// metresBetween.
std::string distanceWords(kavel::tug::Position from, kavel::tug::Position to) {
  return unitWords(kavel::tug::routeDistance(from, to)) + " (" + metreWords(metresBetween(from, to)) + ")";
}

std::string_view compassWord(double bearing) {
  if (!std::isfinite(bearing)) return "nowhere";
  // Half a sector is added so that each word is centred on its bearing: 350 + 22.5 wraps to 12.5,
  // sector 0, north; 30 + 22.5 = 52.5 gives sector 1, north-east.
  const double sector = std::floor(wrapDegrees(bearing + kCompassSector / 2.0) / kCompassSector);
  return kCompass[static_cast<std::size_t>(truncateToInt32(sector)) % std::size(kCompass)];
}

// The examples are made by the functions above, so a change of precision shows in the table by
// itself, while the unit and precision columns are plain text to change by hand.
std::string routeWordsTable() {
  const kavel::tug::Position stand{55.9726f, 63.4146f};
  const kavel::tug::Position anchor{55.9700f, 63.4100f};
  const RouteWordRow rows[] = {
      {"position", "degrees, N/S and E/W", "6 decimals", placeWords(55.9726, 63.4146)},
      {"heading", "degrees true", "1 decimal", headingWords(123.45)},
      {"route distance", "route units (0.00001°) and metres", "1 decimal each", distanceWords(stand, anchor)},
      {"length on the ground", "metres", "1 decimal", metreWords(28.44)},
      {"speed", "m/s", "2 decimals", speedWords(1.524)},
      {"straight length", "gauge calls, seconds", "whole calls, 1 decimal", callWords(500) + ", " + secondWords(500.0 / 18.0)},
      {"moment", "mm:ss of the flight's clock", "whole seconds", clockWords(9886, 18.0)},
  };
  std::string table = "| kind | unit | precision | written |\n|---|---|---|---|\n";
  for (const RouteWordRow& row : rows)
    table += "| " + std::string(row.kind) + " | " + std::string(row.unit) + " | " + std::string(row.precision) + " | `" +
             row.example + "` |\n";
  return table;
}

}  // namespace kavelsim
