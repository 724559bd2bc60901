#include "sim/route/tow_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "sim/ground/ground_math.h"
#include "sim/route/route_words.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr double kOrderStepDegrees = 0.1;  // the tug's order moves a tenth of a degree a call
constexpr double kAdviceStep = 5.0;        // metres: advice is rounded up to these, and one more
constexpr double kLegEndUnits = 1.0;       // two points nearer than this make no leg

// Metres north and east of a reference latitude and longitude.
struct Flat {
  double north = 0.0;
  double east = 0.0;
};

class Plane {
 public:
  explicit Plane(tug::Position origin)
      : origin_(origin),
        perNorth_(metresPerUnitNorth() * 100000.0),
        perEast_(metresPerUnitEast(static_cast<double>(origin.latitude)) * 100000.0) {}
  Flat at(tug::Position p) const {
    return Flat{(static_cast<double>(p.latitude) - static_cast<double>(origin_.latitude)) * perNorth_,
                (static_cast<double>(p.longitude) - static_cast<double>(origin_.longitude)) * perEast_};
  }
  // A step of metres in route units, as the module measures it.
  double units(Flat d) const {
    const double north = d.north / perNorth_ * 100000.0;
    const double east = d.east / perEast_ * 100000.0;
    return std::sqrt(north * north + east * east);
  }
  // 20 units in metres, the shorter way (east-west).
  double reachMetres() const { return tug::kPointReached * perEast_ / 100000.0; }

 private:
  tug::Position origin_;
  double perNorth_;
  double perEast_;
};

double length(Flat d) { return std::sqrt(d.north * d.north + d.east * d.east); }
Flat minus(Flat a, Flat b) { return Flat{a.north - b.north, a.east - b.east}; }

// The distance of p from the segment a..b.
Flat offSegment(Flat p, Flat a, Flat b) {
  const Flat ab = minus(b, a);
  const double span = ab.north * ab.north + ab.east * ab.east;
  const double t = span > 0.0 ? std::clamp(((p.north - a.north) * ab.north + (p.east - a.east) * ab.east) / span, 0.0, 1.0)
                              : 0.0;
  return minus(p, Flat{a.north + t * ab.north, a.east + t * ab.east});
}

std::string pointName(std::int32_t row, int point) {
  return "row " + std::to_string(row) + ": point " + std::to_string(point);
}

// The next point the tow aims at, from where it reaches `at` coming from `from`: inside the turning
// circle on either side, it is circled for ever.
void reachable(std::int32_t row, int atIndex, const Plane& plane, Flat from, Flat at, Flat next, double radius,
               double speed, std::vector<std::string>& warnings) {
  const Flat leg = minus(at, from);
  const double legLength = length(leg);
  if (legLength <= 0.0) return;
  const Flat along{leg.north / legLength, leg.east / legLength};
  // The index moves on 20 units before the point.
  const double reach = plane.reachMetres();
  const Flat arrive{at.north - along.north * reach, at.east - along.east * reach};
  for (const double side : {-1.0, 1.0}) {
    const Flat centre{arrive.north - side * along.east * radius, arrive.east + side * along.north * radius};
    const Flat toNext = minus(next, centre);
    const double off = length(toNext);
    if (off >= radius - reach) continue;
    const double move = std::ceil((radius - off) / kAdviceStep) * kAdviceStep + kAdviceStep;
    warnings.push_back(pointName(row, atIndex - 1) + " lies inside the tug's turning circle where it reaches point " +
                       std::to_string(atIndex) + " (" + metreWords(radius) + " at the tow's " +
                       speedWords(speed) +
                       "): no tow comes within 20 units of it, it circles; move it " + metreWords(move) +
                       " further out, toward the " + std::string(compassWord(bearingDegrees(toNext.north, toNext.east))));
    return;
  }
}

}  // namespace

double towSpeed(const GroundParameters& ground, double towUnits) { return towUnits * ground.towSpeedPerUnit; }

double turningRadius(const GroundParameters& ground, double towUnits) {
  const double speed = towSpeed(ground, towUnits);
  const double steer = std::min(1.0, speed / ground.fullSteerSpeed);
  const double rate = std::min(kOrderStepDegrees * kTowRate, ground.maxYawRate * steer);  // degrees a second
  return rate > 0.0 ? speed / (rate * std::numbers::pi / 180.0) : std::numeric_limits<double>::infinity();
}

double lastLegReachMetres(const tug::TugRoute& route, const GroundParameters& ground) {
  const Plane plane(route.anchor);
  const double radius = turningRadius(ground);
  return std::isfinite(radius) ? std::sqrt(2.0 * radius * plane.reachMetres()) : 1e6;
}

std::vector<std::string> towGeometryWarnings(const tug::TugRoute& route, const GroundParameters& ground) {
  std::vector<std::string> warnings;
  const auto finite = [](tug::Position p) { return std::isfinite(p.latitude) && std::isfinite(p.longitude); };
  if (!finite(route.anchor)) return warnings;
  const Plane plane(route.anchor);
  const double radius = turningRadius(ground);
  const double beyond = lastLegReachMetres(route, ground);
  for (std::int32_t r = 0; r < route.rowCount; ++r) {
    const tug::Position* points = route.rows[r].points;
    if (!finite(points[0]) || !finite(points[1]) || !finite(points[2])) continue;
    const Flat p2 = plane.at(points[2]);
    const Flat p1 = plane.at(points[1]);
    const Flat p0 = plane.at(points[0]);
    // From point 2 to point 1: the tow arrives at point 2 heading the way it came, unknown here.
    if (std::isfinite(radius) && plane.units(minus(p1, p2)) >= kLegEndUnits && plane.units(minus(p0, p1)) >= kLegEndUnits)
      reachable(r, 1, plane, p2, p1, p0, radius, towSpeed(ground), warnings);
    // The last leg, and the anchor on it.
    const Flat anchor = plane.at(route.anchor);
    Flat from = p1;
    const char* legName = "point 1";
    if (plane.units(minus(p0, p1)) < kLegEndUnits) {
      from = p2;
      legName = "point 2";
    }
    const Flat leg = minus(p0, from);
    const double legLength = length(leg);
    if (plane.units(leg) < kLegEndUnits) {
      const double off = plane.units(minus(anchor, p0));
      if (off >= tug::kPointReached)
        warnings.push_back("row " + std::to_string(r) + ": the anchor lies " + unitWords(off) + " (" +
                           metreWords(length(minus(anchor, p0))) +
                           ") from point 0 and the row has no last leg to carry the tow to it: it circles point 0");
      continue;
    }
    const Flat along{leg.north / legLength, leg.east / legLength};
    const double reach = plane.reachMetres();
    const Flat start{p0.north - along.north * reach, p0.east - along.east * reach};
    const Flat end{p0.north + along.north * beyond, p0.east + along.east * beyond};
    const Flat off = offSegment(anchor, start, end);
    if (plane.units(off) < tug::kPointReached) continue;
    // Points past the poles lie on no plane: their own warnings say so, and no distance is told here.
    if (!std::isfinite(plane.units(off)) || !std::isfinite(length(off)) || !std::isfinite(beyond)) continue;
    warnings.push_back("row " + std::to_string(r) + ": the anchor lies " + unitWords(plane.units(off)) + " (" +
                       metreWords(length(off)) + ") off the last leg (from " + legName + " through point 0 and up to " +
                       metreWords(std::floor(beyond)) +
                       " beyond it): the tow looks for the anchor only once it has reached point 0, and circles point 0 "
                       "unless it passes within 20 units of the anchor; move the anchor onto the leg");
  }
  return warnings;
}

}  // namespace kavelsim
