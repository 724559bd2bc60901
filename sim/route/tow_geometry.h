// What a route's shape lets a tow do, said before it is flown: a point that lies inside the tug's
// turning circle where it reaches the point before it (no tow comes within 20 units of it: it circles),
// and an anchor off the last leg (the tow looks for the anchor only once point 0 is reached, and then
// circles point 0 unless the anchor lies on the way beyond it).
#ifndef KAVELSIM_TOW_GEOMETRY_H
#define KAVELSIM_TOW_GEOMETRY_H

#include <string>
#include <vector>

#include "sim/scenario/ground_setup.h"
#include "tug/route.h"

namespace kavelsim {

inline constexpr double kTowRate = 18.0;  // gauge calls a second

// The tug's tow speed and its turning circle at that speed: the order moves a tenth of a degree a call,
// and the nose turns no faster than the ground model lets it. m/s and metres.
double towSpeed(const GroundParameters& ground, double towUnits = 5.0);
double turningRadius(const GroundParameters& ground, double towUnits = 5.0);

// Each row's warnings, in row order; the turning circle is the ground model's with `ground`.
std::vector<std::string> towGeometryWarnings(const kavel::tug::TugRoute& route, const GroundParameters& ground);

// How far beyond point 0, along the last leg, the anchor may lie and still be passed within 20 units.
double lastLegReachMetres(const kavel::tug::TugRoute& route, const GroundParameters& ground);

}  // namespace kavelsim

#endif
