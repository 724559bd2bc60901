// How the route checker and the planner write their numbers for people: each kind with its unit and
// one precision (positions in degrees with N/S and E/W, headings with °, route units beside metres,
// times as the scenario clock). The table of the kinds is docs/routes.md's, held to it by a test.
#ifndef KAVELSIM_ROUTE_WORDS_H
#define KAVELSIM_ROUTE_WORDS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "tug/route.h"

namespace kavelsim {

inline constexpr int kPlaceDecimals = 6;    // degrees: 0.000001° is about 0.1 m
inline constexpr int kHeadingDecimals = 1;  // degrees
inline constexpr int kMetreDecimals = 1;
inline constexpr int kUnitDecimals = 1;     // route units, 0.00001°
inline constexpr int kSpeedDecimals = 2;    // m/s
inline constexpr int kSecondDecimals = 1;

std::string placeWords(double latitude, double longitude);  // "55.972600° N 63.414600° E"
std::string placeWords(kavel::tug::Position position);
std::string headingWords(double degrees);                    // "123.4°"
std::string metreWords(double metres);                       // "12.3 m"
std::string unitWords(double units);                         // "412.4 units"
std::string speedWords(double metresPerSecond);              // "1.52 m/s"
std::string secondWords(double seconds);                     // "27.8 s"
std::string callWords(std::int64_t calls);                   // "500 gauge calls"
std::string clockWords(std::int64_t tick, double rate);      // "09:09" of the scenario clock
// Route units with the metres they are there: "412.4 units (330.1 m)".
std::string distanceWords(kavel::tug::Position from, kavel::tug::Position to);
// "north-east" and the like, of a bearing in degrees.
std::string_view compassWord(double bearing);

// Metres on the ground between two positions (north and east on the plane at their mean latitude).
double metresBetween(kavel::tug::Position from, kavel::tug::Position to);
// The metres of one route unit north-south and east-west at a latitude.
double metresPerUnitNorth();
double metresPerUnitEast(double latitude);

// One kind of number the route words write.
struct RouteWordRow {
  std::string_view kind;
  std::string_view unit;
  std::string_view precision;
  std::string example;  // as the words write it
};
// The table, in docs/routes.md's order; and the same as Markdown rows.
std::string routeWordsTable();

}  // namespace kavelsim

#endif
