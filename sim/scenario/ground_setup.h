// kavelsim's ground model as a scenario sets it up and checks it: on or off, where it starts, its
// parameters (the one table of their names, units and defaults), the `expect ground` conditions, and
// the conversion between degrees and the simulator's position tokens that the `position` action and
// the model share.
#ifndef KAVELSIM_GROUND_SETUP_H
#define KAVELSIM_GROUND_SETUP_H

#include <cstdint>
#include <optional>
#include <string>

namespace kavelsim {

// Token 71 is metres north of the equator on a meridian of 40,007,000 m; token 72 a fraction of a turn
// times 2^48; token 86 the heading in degrees.
inline constexpr double kMeridianMetres = 40007000.0;
inline constexpr double kLongitudeTokenTurn = 281474976710656.0;  // 2^48
inline constexpr double kDegreesPerTurn = 360.0;

constexpr double latitudeToken(double degrees) { return degrees * kMeridianMetres / kDegreesPerTurn; }
constexpr double longitudeToken(double degrees) { return degrees * kLongitudeTokenTurn / kDegreesPerTurn; }
constexpr double latitudeOfToken(double metres) { return metres * kDegreesPerTurn / kMeridianMetres; }
constexpr double longitudeOfToken(double turn) { return turn * kDegreesPerTurn / kLongitudeTokenTurn; }

// A place on the ground in degrees, as `position` and `ground start` write it.
struct GroundPlace {
  double latitude = 0.0;
  double longitude = 0.0;
  double heading = 0.0;
};

struct GroundParameters {
  double pushSpeed = 1.11;          // m/s, backwards
  double towSpeedPerUnit = 0.3048;  // m/s per unit of the tow's value (5 is 5 ft/s)
  double accel = 0.25;              // m/s²
  double decel = 0.17;              // m/s²
  double yawGain = 0.5;             // per second: degrees a second per degree off the order
  double maxYawRate = 2.5;          // °/s
  double fullSteerSpeed = 0.5;      // m/s: slower, the nose turns in proportion to the speed
  double pushTurnAngle = 90.0;      // °
  double pushTurnRate = 2.5;        // °/s
  bool brakeHolds = true;           // token 323 at 32000 or more holds the aircraft
};

// One parameter a scenario may set with `ground NAME = V`.
struct GroundParameterInfo {
  const char* name;
  const char* unit;
  double GroundParameters::*value;  // null for brakeHolds, which is on or off
  bool positive;                    // must be above 0 (it divides, or nothing would ever move)
};

inline constexpr double kLargestGroundParameter = 1000.0;

inline constexpr GroundParameterInfo kGroundParameters[] = {
    {"pushSpeed", "m/s", &GroundParameters::pushSpeed, false},
    {"towSpeedPerUnit", "m/s", &GroundParameters::towSpeedPerUnit, false},
    {"accel", "m/s\u00b2", &GroundParameters::accel, true},
    {"decel", "m/s\u00b2", &GroundParameters::decel, true},
    {"yawGain", "/s", &GroundParameters::yawGain, false},
    {"maxYawRate", "\u00b0/s", &GroundParameters::maxYawRate, false},
    {"fullSteerSpeed", "m/s", &GroundParameters::fullSteerSpeed, true},
    {"pushTurnAngle", "\u00b0", &GroundParameters::pushTurnAngle, false},
    {"pushTurnRate", "\u00b0/s", &GroundParameters::pushTurnRate, false},
    {"brakeHolds", "on or off", nullptr, false},
};

struct GroundSetup {
  bool on = false;
  int line = 0;  // of `ground on`, for messages
  std::optional<GroundPlace> start;
  GroundParameters parameters;
};

// What an `expect ground` line asks of the aircraft at a tick.
struct GroundCondition {
  enum class What : std::uint8_t { Within, Heading, Stopped };
  What what = What::Stopped;
  double metres = 0.0;      // within
  bool ofAnchor = false;    // within: of the anchor of `anchorFile`, else of `place`
  std::string anchorFile;
  GroundPlace place;        // within: latitude and longitude
  double heading = 0.0;     // heading
  double tolerance = 0.0;   // heading, degrees either side
  bool never = false;       // at no tick of the range (or of the run)
  bool atEnd = false;       // the range is the end of the run, written `at end`
};

}  // namespace kavelsim

#endif
