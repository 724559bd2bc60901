// A tow from a stand, as a crew orders it on the tug's panel, flown in kavelsim's ground model with the
// module itself: the scenario that flies it (the Tug alone, `ground on`, the stand, the route file the
// only one of "Gauges\TUG\", the levers' clicks at tick 1), a watch on the flight that tells when the
// tug moves, arrives and rests, and that stops a tow circling a point it cannot reach, and the verdict
// in words. `kavelsim route --fly` and `kavelsim plan` both fly through here.
#ifndef KAVELSIM_TOW_H
#define KAVELSIM_TOW_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/flight/flight.h"
#include "sim/ground/ground_model.h"
#include "sim/route/route_check.h"
#include "sim/route/tow_geometry.h"
#include "tug/route.h"

namespace kavelsim {

inline constexpr std::int64_t kTowMinutes = 30;

// The levers a crew uses: back with the steering lever centre, left or right (the push turns the nose
// that way), or forward (a tow from the start).
enum class Push : std::uint8_t { Back, Left, Right, Forward };
inline constexpr Push kEveryPush[] = {Push::Back, Push::Left, Push::Right, Push::Forward};
std::string_view pushWord(Push push);              // back, left, right, forward
std::optional<Push> pushNamed(std::string_view word);
std::string_view pushWords(Push push);             // "back, steering lever centre", ...

struct TowRequest {
  std::string fileName;   // "Gauges/TUG/stand_a.dat", in the simulator folder
  std::string routeText;  // the file's bytes
  kavel::tug::TugRoute route;  // as the module reads the file, its rows filled
  GroundPlace stand;
  Push push = Push::Forward;
  GroundParameters ground;
  std::int64_t ticks = kTowMinutes * 60 * static_cast<std::int64_t>(kTowRate);
};

// The scenario of the tow, running `runTicks`.
std::string towScenario(const TowRequest& request, std::int64_t runTicks);

// Where the aircraft was at a tick.
struct TowMoment {
  std::int64_t tick = -1;  // -1: it never came
  double metres = 0.0;     // from the anchor, on the model's plane
  double latitude = 0.0;
  double longitude = 0.0;
  double heading = 0.0;
};

// A tow that kept circling a point: which, the circle it flew and the tug's own turning circle.
struct Circling {
  std::int32_t row = 0;
  int point = 0;           // 2, 1 or 0
  bool finalLeg = false;   // point 0 reached, the anchor never within 20
  double circleMetres = 0.0;   // the radius flown
  double turningMetres = 0.0;  // the tug's turning circle at its speed
  double speed = 0.0;          // m/s
  double pointFromCentre = 0.0;  // metres from the circle's centre to the point
  double bearingFromCentre = 0.0;  // degrees, from the centre toward the point
  double moveMetres = 0.0;     // how far further out the point must lie
};

enum class TowEnd : std::uint8_t { Arrived, Circling, StoppedShort, NeverMoved, OutOfTime };

struct TowOutcome {
  TowEnd end = TowEnd::OutOfTime;
  bool routeFound = false;  // the module takes the file from the stand
  float anchorDistance = 0.0f;
  std::int32_t startRow = 0;
  std::int64_t ticksFlown = 0;
  TowMoment moving;   // the first push or tow key event
  TowMoment towStart;
  TowMoment arrival;  // the tug's stop within 20 of the anchor
  TowMoment rest;     // at rest after it, or where a stopped tow rests
  TowMoment nearest;  // the nearest it came to the anchor
  TowMoment last;
  std::optional<Circling> circling;
  std::vector<FlownPoint> path;  // the track as the drawing takes it
};

// Flies the tow: `base` says the module and the outputs (trace, track), `out` takes a trace to "-".
// kavelsim's exit code for the flight itself (0 when it was flown, whatever the tow did), else the
// reason in `err`. `extra` observers see every step too (a track file).
int flyTow(const TowRequest& request, FlightRequest base, std::ostream& out, TowOutcome& outcome, std::ostream& err,
           std::string* flownScenario = nullptr);

// "arrives in 3:12 after the tug began to move, and rests 6.0 m from the anchor ..." and the like: one
// line, without its end of line.
std::string towVerdict(const TowRequest& request, const TowOutcome& outcome);
// What to move where the tow circles; empty otherwise.
std::string circlingAdvice(const TowRequest& request, const TowOutcome& outcome);
inline bool arrived(const TowOutcome& outcome) { return outcome.end == TowEnd::Arrived; }

}  // namespace kavelsim

#endif
