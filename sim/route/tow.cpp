/*
 * Flies one tow in the ground model and says in words how it ended. flyTow works out whether the
 * route is taken and from which row, writes the request as a scenario text, and steps the flight
 * until TowWatch is done or the flight is over. TowWatch sees the model after each step and fills
 * the shared TowOutcome: key moments, nearest approach, circling and the kind of end. towVerdict
 * and circlingAdvice only read that outcome, so they belong after flyTow.
 */
#include "sim/route/tow.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "sim/ground/ground_math.h"
#include "sim/outputs/run_history.h"
#include "sim/outputs/words/ground_story.h"
#include "sim/route/route_words.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

namespace tug = kavel::tug;

constexpr char kTugGauge[] = "Tug";
constexpr std::int64_t kClickTick = 1;
// The tug panel's areas (a click in the middle of each): the direction lever's forward and back, the
// steering lever's left and right.
struct PanelSpot {
  int x;
  int y;
  const char* what;
};
constexpr PanelSpot kForwardArea{30, 10, "the direction lever forward"};
constexpr PanelSpot kBackArea{30, 70, "the direction lever back"};
constexpr PanelSpot kLeftArea{75, 50, "the steering lever left"};
constexpr PanelSpot kRightArea{137, 50, "the steering lever right"};

// The tug follows the route once its tow has run 10 × N calls.
constexpr std::int64_t kStraightCallsPerLength = 10;
// Two whole turns about one aimed point is circling; the second is measured for its circle.
constexpr double kCirclingTurn = 720.0;
constexpr double kMeasuredTurn = 360.0;
// At rest and idle this long, a tow that has not arrived has stopped for good.
constexpr std::int64_t kTicksPerSecond = 18;
constexpr std::int64_t kStoppedTicks = 10 * kTicksPerSecond;
// Advice is given in steps of this many metres, beyond the turning circle by one step.
constexpr double kAdviceStep = 5.0;

// One scenario line for a click, its purpose as a trailing comment: "@1 click Tug 30 70   # the
// direction lever back".
std::string spotClick(const PanelSpot& spot) {
  // Appended piece by piece: MinGW's g++ 12 warns of a false overlap in a chain of + on a literal.
  std::string line = "@";
  line += std::to_string(kClickTick);
  line += " click ";
  line += kTugGauge;
  line += ' ';
  line += std::to_string(spot.x);
  line += ' ';
  line += std::to_string(spot.y);
  line += "   # ";
  line += spot.what;
  line += '\n';
  return line;
}

// A heredoc tag that no line of the text is.
std::string tagFor(const std::string& text) {
  // The tag is looked for anywhere in the text, which is stricter than a whole line. A text
  // holding END_OF_ROUTE_1 also holds END_OF_ROUTE, so both are refused and END_OF_ROUTE_2 is
  // tried. The loop ends because a finite text cannot hold every number.
  for (int n = 0;; ++n) {
    const std::string tag = n == 0 ? "END_OF_ROUTE" : "END_OF_ROUTE_" + std::to_string(n);
    if (text.find(tag) == std::string::npos) return tag;
  }
}

tug::Position positionOf(double latitude, double longitude) {
  return tug::Position{static_cast<float>(latitude), static_cast<float>(longitude)};
}

// Watches the tow: the tug's key events, the point it aims at as the module counts them down, the turn
// flown about it, and where the aircraft comes to rest.
class TowWatch final : public GroundObserver {
 public:
  // Both are kept as references, so the request and the outcome must outlive the watch.
  TowWatch(const TowRequest& request, TowOutcome& outcome) : request_(request), outcome_(outcome) {}

  bool done() const { return done_; }

  // Throughout, a negative tick marks a moment that has not happened yet. That is how the first
  // occurrence is kept and later ones are passed by.
  void afterStep(std::int64_t tick, const GroundModel& model) override {
    const GroundState& state = model.state();
    const tug::Position here = positionOf(model.latitude(), model.longitude());
    const TowMoment now = moment(tick, model, here);
    for (const GroundKey& key : model.keys()) {
      if ((key.id == ground_key::kPushBackToggle || key.id == ground_key::kTow) && outcome_.moving.tick < 0)
        outcome_.moving = now;
      // A repeated tow key renews towKeyTick_ and the turn count, so the straight stretch is
      // counted from the latest key, while towStart keeps the first.
      if (key.id == ground_key::kTow) {
        if (outcome_.towStart.tick < 0) outcome_.towStart = now;
        towKeyTick_ = tick;
        resetTurn(state.heading);
      }
      // A stop counts as the arrival only once a tow key has been seen; one that comes earlier,
      // such as after the push, is not taken for it.
      if (key.id == ground_key::kStop && towKeyTick_ >= 0 && outcome_.arrival.tick < 0) outcome_.arrival = now;
    }
    // With an anchor that is no finite place the distance may be no number, and the comparison is
    // then false. The first moment stays as nearest, and towVerdict recognises the case by its
    // metres.
    if (outcome_.nearest.tick < 0 || now.metres < outcome_.nearest.metres) outcome_.nearest = now;
    outcome_.last = now;
    const bool atRest = state.speed == 0.0 && state.mode == GroundMode::Idle;
    // After the arrival only the coming to rest matters: the return below keeps the idle and
    // circling checks from ending the tow in another way.
    if (outcome_.arrival.tick >= 0) {
      if (atRest && outcome_.rest.tick < 0) outcome_.rest = now;
      // On to the first call of the next second, so that a track of one line a second ends at rest.
      if (outcome_.rest.tick >= 0 && tick % kTicksPerSecond == 0) finish(TowEnd::Arrived, outcome_.rest);
      return;
    }
    // The count starts over at each call that is not at rest, and nothing counts before the tug's
    // first key. A tow that never begins therefore runs to the end of its time and is not called
    // stopped short.
    idleTicks_ = outcome_.moving.tick >= 0 && atRest ? idleTicks_ + 1 : 0;
    if (idleTicks_ >= kStoppedTicks) {
      finish(TowEnd::StoppedShort, now);
      return;
    }
    // aim compares the heading with that of the previous call, so heading_ is renewed after it. It
    // is renewed on calls that do not follow the route too, or the first aimed call would count
    // the whole turn of the push.
    if (following(tick, state)) aim(model, here);
    heading_ = state.heading;
  }

 private:
  // The distance to the anchor is taken on the model's plane in double, not from the position
  // rounded to float.
  TowMoment moment(std::int64_t tick, const GroundModel& model, tug::Position) const {
    const GroundState& state = model.state();
    const double north = state.north - model.plane().northOf(static_cast<double>(request_.route.anchor.latitude));
    const double east = state.east - model.plane().eastOf(static_cast<double>(request_.route.anchor.longitude));
    return TowMoment{tick, std::sqrt(north * north + east * east), model.latitude(), model.longitude(), state.heading};
  }

  // The comparison is strict: a straight length of 50 gives 500 calls, so following starts 501
  // ticks after the tow key. routeFound also guards aim, which indexes the rows with startRow.
  bool following(std::int64_t tick, const GroundState& state) const {
    return outcome_.routeFound && towKeyTick_ >= 0 && state.mode == GroundMode::Tow &&
           tick - towKeyTick_ > kStraightCallsPerLength * static_cast<std::int64_t>(request_.route.straightLength);
  }

  void resetTurn(double heading) {
    turned_ = 0.0;
    heading_ = heading;
    sumNorth_ = sumEast_ = sumSquares_ = 0.0;
    samples_ = 0;
  }

  // Mirrors the countdown of aimed points and looks for circling. pointIndex_ is one more than the
  // point aimed at; reaching that point lowers it and starts the turn afresh, at most one point a
  // call. At 0 the points are used up and the tow is on its last leg.
  void aim(const GroundModel& model, tug::Position here) {
    const GroundState& state = model.state();
    const tug::RouteRow& row = request_.route.rows[outcome_.startRow];
    if (pointIndex_ > 0 && tug::routeDistance(here, row.points[pointIndex_ - 1]) < tug::kPointReached) {
      --pointIndex_;
      resetTurn(state.heading);
      return;
    }
    // Either way counts: a tow that circles a point it cannot reach may loop one way, then the other.
    turned_ += std::abs(wrapHalfTurn(state.heading - heading_));
    // Sampling starts after 360 degrees of turning and ends at 720, so the sums cover about one
    // turn.
    if (turned_ >= kMeasuredTurn) {
      sumNorth_ += state.north;
      sumEast_ += state.east;
      sumSquares_ += state.north * state.north + state.east * state.east;
      ++samples_;
    }
    if (turned_ < kCirclingTurn || samples_ == 0) return;
    // On the last leg no point is left to aim at, so the circling is reported against point 0, the
    // last one reached.
    const int point = pointIndex_ > 0 ? pointIndex_ - 1 : 0;
    const tug::Position aimed = row.points[point];
    Circling circling;
    circling.row = outcome_.startRow;
    circling.point = point;
    circling.finalLeg = pointIndex_ == 0;
    const double count = static_cast<double>(samples_);
    const double centreNorth = sumNorth_ / count;
    const double centreEast = sumEast_ / count;
    // The radius is the root mean square distance from the mean position: the mean of the squares
    // less the square of the mean. Samples at north 0 and 20, east 0, have mean 10 and mean square
    // 200, which leaves 100 and a radius of 10. Rounding can bring the difference just below zero,
    // hence the floor at 0 before the root.
    circling.circleMetres =
        std::sqrt(std::max(0.0, sumSquares_ / count - centreNorth * centreNorth - centreEast * centreEast));
    circling.speed = towSpeed(request_.ground);
    circling.turningMetres = turningRadius(request_.ground);
    const double north = model.plane().northOf(static_cast<double>(aimed.latitude)) - centreNorth;
    const double east = model.plane().eastOf(static_cast<double>(aimed.longitude)) - centreEast;
    circling.pointFromCentre = std::sqrt(north * north + east * east);
    circling.bearingFromCentre = bearingDegrees(north, east);
    // The shortfall is rounded up to a whole step and one step added. A turning radius of 18 m
    // with the point 6 m from the centre lacks 12 m, which becomes 15 and then 20. A point already
    // outside the circle still gets at least one step.
    circling.moveMetres =
        std::max(kAdviceStep, std::ceil((circling.turningMetres - circling.pointFromCentre) / kAdviceStep) * kAdviceStep +
                                  kAdviceStep);
    outcome_.circling = circling;
    finish(TowEnd::Circling, outcome_.last);
  }

  // Circling leaves rest unset, as the aircraft is still moving then. On arrival `at` is
  // outcome_.rest itself, so the assignment goes through a copy.
  void finish(TowEnd end, const TowMoment& at) {
    outcome_.end = end;
    if (end != TowEnd::Circling) outcome_.rest = TowMoment(at);
    done_ = true;
  }

  const TowRequest& request_;
  TowOutcome& outcome_;
  bool done_ = false;
  // The tick of the latest tow key, -1 until there is one.
  std::int64_t towKeyTick_ = -1;
  std::int64_t idleTicks_ = 0;
  // One more than the index of the point aimed at; 0 on the last leg.
  int pointIndex_ = tug::kFirstAimedPoint;
  double heading_ = 0.0;
  double turned_ = 0.0;  // degrees turned, either way, since the aimed point was taken up
  // Sums over the measured turn, from which aim gets the centre and radius without keeping the
  // samples.
  double sumNorth_ = 0.0;
  double sumEast_ = 0.0;
  double sumSquares_ = 0.0;
  std::int64_t samples_ = 0;
};

std::string minutesWords(std::int64_t ticks) { return clockWords(ticks, kTowRate); }

std::string passedOver(const TowOutcome& outcome) {
  if (!std::isfinite(outcome.anchorDistance))
    return "the anchor is no finite place, so the module passes over the file";
  return "the module passes over the file from the stand (its anchor lies " + unitWords(static_cast<double>(outcome.anchorDistance)) +
         " away, beyond 2000 units)";
}

}  // namespace

std::string_view pushWord(Push push) {
  switch (push) {
    case Push::Back: return "back";
    case Push::Left: return "left";
    case Push::Right: return "right";
    case Push::Forward: return "forward";
  }
  return "back";
}

// Goes through pushWord, so the accepted names are exactly the written ones, case included. Other
// words give nullopt.
std::optional<Push> pushNamed(std::string_view word) {
  for (const Push push : kEveryPush)
    if (pushWord(push) == word) return push;
  return std::nullopt;
}

std::string_view pushWords(Push push) {
  switch (push) {
    case Push::Back: return "pushed back, the steering lever centre";
    case Push::Left: return "pushed back, the steering lever left";
    case Push::Right: return "pushed back, the steering lever right";
    case Push::Forward: return "towed forward";
  }
  return "";
}

// Writes the settings first, then the route file, the clicks and the run length. Ground parameters
// appear only where they differ from the defaults.
std::string towScenario(const TowRequest& request, std::int64_t runTicks) {
  const GroundParameters defaults;
  std::string text = "# A tow " + std::string(pushWords(request.push)) + ", flown by kavelsim in its ground model\n";
  text += "rate " + formatNumber(kTowRate) + "\npanel " + kTugGauge + "\nground on\n";
  text += "ground start " + formatNumber(request.stand.latitude) + " " + formatNumber(request.stand.longitude) +
          " heading " + formatNumber(request.stand.heading) + "\n";
  for (const GroundParameterInfo& info : kGroundParameters) {
    // A null member pointer marks the on/off parameter, brakeHolds; the others are numbers reached
    // through the pointer.
    if (info.value == nullptr) {
      if (request.ground.brakeHolds != defaults.brakeHolds)
        text += std::string("ground ") + info.name + " = " + (request.ground.brakeHolds ? "on" : "off") + "\n";
    } else if (request.ground.*info.value != defaults.*info.value) {
      text += std::string("ground ") + info.name + " = " + formatNumber(request.ground.*info.value) + "\n";
    }
  }
  const std::string tag = tagFor(request.routeText);
  text += "file \"" + request.fileName + "\" <<" + tag + "\n" + request.routeText;
  // The closing tag must start a line of its own, so a text without a final line break gets one
  // here.
  if (!request.routeText.empty() && request.routeText.back() != '\n') text += "\n";
  text += tag + "\n";
  // A sideways push takes two clicks on the same tick, the steering lever written before the
  // direction lever. Straight back and forward write only the direction click.
  if (request.push == Push::Left) text += spotClick(kLeftArea);
  if (request.push == Push::Right) text += spotClick(kRightArea);
  text += spotClick(request.push == Push::Forward ? kForwardArea : kBackArea);
  text += "run " + std::to_string(runTicks) + "\n";
  return text;
}

// Returns early with the flight's code if the scenario is not taken or the flight does not begin;
// the outcome then holds only the choice of route, with no end to read.
int flyTow(const TowRequest& request, FlightRequest base, std::ostream& out, TowOutcome& outcome, std::ostream& err,
           std::string* flownScenario) {
  outcome = TowOutcome{};
  const tug::Position stand = positionOf(request.stand.latitude, request.stand.longitude);
  outcome.anchorDistance = static_cast<float>(tug::routeDistance(stand, request.route.anchor));
  // A distance that is no number fails this comparison, so such a route counts as not found.
  // chooseStartRow is asked only when there is a row to choose.
  outcome.routeFound = static_cast<double>(outcome.anchorDistance) <= tug::kRouteNear && request.route.rowCount > 0;
  // A fresh module: the start row kept from an earlier choice is row 0.
  if (outcome.routeFound) outcome.startRow = tug::chooseStartRow(request.route, stand, outcome.anchorDistance, 0);

  RunHistory history(1);
  GroundStory story(nullptr, &history, kTowRate);
  // The flight is given pointers to these local observers. It is declared after them and so
  // destroyed before them; keep that order.
  TowWatch watch(request, outcome);
  base.groundObservers.push_back(&story);
  base.groundObservers.push_back(&watch);
  Flight flown(std::move(base), out);
  if (const int code = flown.take("the tow's scenario", towScenario(request, request.ticks), err); code != kExitPassed)
    return code;
  // The file's bytes as they are, whatever its lines.
  flown.scenario().files.front().content = request.routeText;
  if (const int code = flown.begin(err); code != kExitPassed) return code;
  while (!flown.atEnd() && !watch.done()) flown.step();
  outcome.ticksFlown = flown.nextTick();
  // Time ran out before the watch reached an end. Without a push or tow key the tug never moved;
  // otherwise the last moment seen stands in for the rest.
  if (!watch.done()) {
    outcome.end = outcome.moving.tick < 0 ? TowEnd::NeverMoved : TowEnd::OutOfTime;
    outcome.rest = outcome.last;
  }
  story.finish();
  const GroundPlane& plane = flown.ground()->plane();
  for (const TrackSample& sample : story.track().samples)
    outcome.path.push_back(FlownPoint{plane.latitudeAt(sample.at.north), plane.longitudeAt(sample.at.east), sample.mode});
  const int code = flown.land(err);
  // Written again with the ticks really flown, so the scenario handed back stops where this flight
  // stopped, not at the requested limit.
  if (flownScenario != nullptr) *flownScenario = towScenario(request, outcome.ticksFlown);
  return code == kExitFailed ? kExitPassed : code;  // the flight expects nothing: it cannot fail
}

std::string towVerdict(const TowRequest& request, const TowOutcome& outcome) {
  // The distance is left out when it is not finite; the place and heading are still given.
  const auto restWords = [](const TowMoment& at) {
    return (std::isfinite(at.metres) ? metreWords(at.metres) + " from the anchor, " : std::string()) + "at " +
           placeWords(at.latitude, at.longitude) + " heading " + headingWords(at.heading);
  };
  switch (outcome.end) {
    case TowEnd::Arrived:
      return "arrives in " + minutesWords(outcome.arrival.tick - outcome.moving.tick) + " after the tug begins to move (at " +
             minutesWords(outcome.moving.tick) + "): the tug stops " + metreWords(outcome.arrival.metres) +
             " from the anchor at " + minutesWords(outcome.arrival.tick) + ", and the aircraft rests " +
             restWords(outcome.rest) + ", at " + minutesWords(outcome.rest.tick);
    case TowEnd::Circling: {
      // The dereference relies on aim, which stores the circling before it ends the tow this way.
      const Circling& c = *outcome.circling;
      return "circles point " + std::to_string(c.point) + " of row " + std::to_string(c.row) +
             (c.finalLeg ? " after reaching it, never within 20 units of the anchor" : "") + ": stopped at " +
             minutesWords(outcome.ticksFlown) + " after two turns on a circle of " + metreWords(c.circleMetres) +
             "; the tug's turning circle at " + speedWords(c.speed) + " is " + metreWords(c.turningMetres);
    }
    case TowEnd::StoppedShort:
      return "stops short at " + minutesWords(outcome.rest.tick) + ", resting " + restWords(outcome.rest) + ": " +
             (outcome.routeFound ? std::string("the tug stopped before the anchor")
                                 : passedOver(outcome) + ", so no tow follows the push");
    case TowEnd::NeverMoved:
      return "never moves within " + minutesWords(request.ticks) + ": the tug's order never starts a push or a tow";
    case TowEnd::OutOfTime:
      // nearest stays non-finite when no distance to the anchor could be measured, so the place
      // where the tow ends is given instead.
      if (!std::isfinite(outcome.nearest.metres))
        return "does not arrive within " + minutesWords(request.ticks) + ": the anchor is no finite place; it ends at " +
               placeWords(outcome.last.latitude, outcome.last.longitude);
      return "does not arrive within " + minutesWords(request.ticks) + ": it comes no nearer than " +
             metreWords(outcome.nearest.metres) + " to the anchor (at " + minutesWords(outcome.nearest.tick) +
             ") and is still moving " + metreWords(outcome.last.metres) + " from it" +
             (outcome.routeFound ? std::string() : "; " + passedOver(outcome) + ", so the tug tows straight on");
  }
  return {};
}

// Gives an empty text unless the tow circled.
std::string circlingAdvice(const TowRequest& request, const TowOutcome& outcome) {
  if (!outcome.circling) return {};
  const Circling& c = *outcome.circling;
  // The last leg's reach is rounded down to whole metres, so the advice does not exceed it: 47.8
  // is written as 47.0 m.
  if (c.finalLeg)
    return "the anchor lies off the last leg: move it onto the leg's line, at point 0 or up to " +
           metreWords(std::floor(lastLegReachMetres(request.route, request.ground))) + " beyond it, so that the tow passes within 20 units of it";
  // The bearing runs from the circle's centre to the point, so moving the point that way takes it
  // straight out of the circle.
  return "point " + std::to_string(c.point) + " lies inside the turning circle (" + metreWords(c.pointFromCentre) +
         " from the circle's centre): move it " + metreWords(c.moveMetres) + " further out, toward the " +
         std::string(compassWord(c.bearingFromCentre));
}

}  // namespace kavelsim
