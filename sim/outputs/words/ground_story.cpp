#include "sim/outputs/words/ground_story.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/ground/ground_math.h"
#include "sim/interface/key_events.h"
#include "sim/outputs/words/timeline.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::string_view kWho = "ground model";
// A long run's track is thinned to at most this many samples (some 5 MB; a tow circling its point for
// ten million ticks keeps its circles to within half a metre), and keeps at most this many marks.
constexpr std::size_t kMostTrackSamples = 100000;
constexpr std::size_t kMostTrackMarks = 2000;
constexpr double kRouteUnit = 0.00001;  // degrees: the tug's route distance counts these
constexpr int kSpeedDecimals = 1;
constexpr int kDegreeDecimals = 1;
constexpr int kPlaceDecimals = 5;
// A tow's heading order moves a tenth of a degree a call while the tug steers: told when it has moved
// this far from the order last told.
constexpr double kToldOrderStep = 5.0;

std::string degrees(double value) { return formatFixed(value, kDegreeDecimals) + "\u00b0"; }

// The tug's key events by name on the map.
std::string keyLabel(const GroundKey& key) { return keyEventWords(key.id, key.value); }

PlanePoint onPlane(const GroundPlane& plane, const kavel::tug::Position& position) {
  return PlanePoint{plane.eastOf(static_cast<double>(position.longitude)),
                    plane.northOf(static_cast<double>(position.latitude))};
}

}  // namespace

GroundStory::GroundStory(Timeline* timeline, RunHistory* history, double rate)
    : timeline_(timeline), history_(history),
      ticksPerSecond_(std::max<std::int64_t>(1, truncateToInt64(rate))) {
  if (history_ != nullptr) thinner_.emplace(track_.samples, kMostTrackSamples);
}

void GroundStory::tell(std::int64_t tick, const std::string& what, const std::string& subject, bool mark, Told told,
                       const std::string& value) {
  if (timeline_ != nullptr) {
    Moment moment;
    moment.who = std::string(kWho);
    moment.what = what;
    moment.subject = subject;
    moment.followUp = told == Told::FollowUp;
    moment.valueWords = value;
    timeline_->note(tick, moment);
  }
  if (history_ != nullptr && mark) history_->mark(std::string(kWho), tick, what, false);
}

// The route files as they lie when the run begins, on the plane the model started on.
void GroundStory::begin(const GroundModel& model) {
  begun_ = true;
  files_ = listedRoutes();
  const GroundPlane& plane = model.plane();
  track_.arrivalNorth = latitudeToken(kavel::tug::kPointReached * kRouteUnit);
  track_.arrivalEast = longitudeToken(kavel::tug::kPointReached * kRouteUnit) / plane.turnUnitsPerMetre;
  // Every map shows them: the report's and the render's (with a history) and the live page's (without).
  for (const ListedRoute& listed : files_) {
    TrackRoute route;
    route.name = listed.name;
    route.anchor = onPlane(plane, listed.file.anchor);
    for (std::int32_t i = 0; i < listed.file.rowCount; ++i) {
      std::array<PlanePoint, 3> row;
      for (int p = 0; p < kavel::tug::kRowPoints; ++p) row[static_cast<std::size_t>(p)] = onPlane(plane, listed.file.rows[i].points[p]);
      route.rows.push_back(row);
    }
    track_.routes.push_back(std::move(route));
  }
}

// "stopped 14 m from the anchor": of the route file whose anchor lies nearest, if the tug would take
// that file from here.
std::string GroundStory::stopWords(const GroundModel& model) const {
  const kavel::tug::Position here = kavel::tug::aircraftPosition(latitudeToken(model.latitude()), longitudeToken(model.longitude()));
  const ListedRoute* nearest = nullptr;
  double nearestUnits = std::numeric_limits<double>::infinity();
  for (const ListedRoute& listed : files_) {
    const double units = kavel::tug::routeDistance(here, listed.file.anchor);
    if (units < nearestUnits) {
      nearestUnits = units;
      nearest = &listed;
    }
  }
  const GroundState& state = model.state();
  if (nearest == nullptr || !(nearestUnits <= kavel::tug::kRouteNear))
    return "at " + formatFixed(model.latitude(), kPlaceDecimals) + " " + formatFixed(model.longitude(), kPlaceDecimals) +
           ", heading " + degrees(state.heading);
  const PlanePoint anchor = onPlane(model.plane(), nearest->file.anchor);
  const double north = state.north - anchor.north;
  const double east = state.east - anchor.east;
  const std::string metres = formatFixed(std::sqrt(north * north + east * east), 0);
  return metres + " m from the anchor" + (files_.size() > 1 ? " of " + nearest->name : std::string());
}

void GroundStory::sample(std::int64_t tick, const GroundModel& model, bool keep) {
  const GroundState& state = model.state();
  last_ = TrackSample{tick, PlanePoint{state.east, state.north}, state.heading, state.speed, state.mode};
  sampledAt_ = tick;
  lastSampled_ = true;
  if (thinner_) thinner_->offer(last_, keep);
}

// A key event repeated within a second folds into the mark before; past the bound marks are counted.
void GroundStory::markKeys(std::int64_t tick, const GroundModel& model) {
  const GroundState& state = model.state();
  for (const GroundKey& key : model.keys()) {
    if (key.id == ground_key::kHeading) continue;  // every tick of a tow: the track shows where they led
    if (!track_.marks.empty()) {
      const TrackMark& before = track_.marks.back();
      if (before.key.id == key.id && before.key.value == key.value && tick - before.tick < ticksPerSecond_) continue;
    }
    if (track_.marks.size() >= kMostTrackMarks) {
      ++track_.marksLeftOut;
      continue;
    }
    track_.marks.push_back(TrackMark{tick, PlanePoint{state.east, state.north}, keyLabel(key), key});
  }
}

void GroundStory::afterStep(std::int64_t tick, const GroundModel& model) {
  const GroundState& state = model.state();
  const bool first = !begun_;
  if (first) {
    begin(model);
    before_ = state;
  }
  const GroundState& was = before_;
  const bool modeChanged = state.mode != was.mode;
  const bool turnChanged = state.turn != was.turn;
  const bool orderChanged = state.ordered != was.ordered || (state.ordered && !sameNumber(state.order, was.order));

  if (model.moved())
    tell(tick, "moved by the scenario to " + formatFixed(model.latitude(), kPlaceDecimals) + " " +
                   formatFixed(model.longitude(), kPlaceDecimals) + ", heading " + degrees(state.heading),
         "moved", true);
  // A refused token write, or a pole, said once while it repeats.
  if (const std::string_view note = model.note(); note.empty()) {
    toldNote_.clear();
  } else if (note != toldNote_) {
    toldNote_ = note;
    tell(tick, note.starts_with("refused") ? toldNote_ + ", which gives no place: the aircraft stays where it was"
                                           : toldNote_ + ": the model's plane ends there",
         "kept", true);
  }
  if (modeChanged) {
    switch (state.mode) {
      case GroundMode::Push:
        tell(tick, state.turn == PushTurn::None ? "pushing back" : std::string(groundModeWords(state.mode, state.turn)), "push", true);
        break;
      case GroundMode::Tow:
        tell(tick, "towing at " + formatFixed(std::fabs(state.target), kSpeedDecimals) + " m/s" +
                       (state.ordered ? " toward " + degrees(state.order) : std::string()),
             "tow", true);
        toldOrder_ = state.order;
        break;
      case GroundMode::Idle: tell(tick, "stopping, " + stopWords(model), "stopping", true); break;
    }
  } else if (state.mode == GroundMode::Push && turnChanged) {
    if (state.turn == PushTurn::None) {
      tell(tick, "the nose has turned, heading " + degrees(state.heading), "turned", true, Told::FollowUp);
    } else {
      tell(tick, state.turn == PushTurn::Left ? "turning the nose left" : "turning the nose right", "turn", true);
    }
  } else if (state.mode == GroundMode::Tow && orderChanged && std::fabs(wrapHalfTurn(state.order - toldOrder_)) >= kToldOrderStep) {
    tell(tick, "steering toward " + degrees(state.order), "steering", false, Told::FollowUp, degrees(state.order));
    toldOrder_ = state.order;
  }
  if (was.speed != 0.0 && state.speed == 0.0) {
    if (state.mode == GroundMode::Idle) {
      tell(tick, "stopped " + stopWords(model), "stopped", true, Told::FollowUp);
    } else if (model.braked()) {
      held_ = true;
      tell(tick, "held by the parking brake", "held", true);
    }
  } else if (held_ && state.speed != 0.0) {
    held_ = false;
    tell(tick, "moving again, the parking brake released", "released", true);
  }

  if (history_ != nullptr && !model.keys().empty()) markKeys(tick, model);
  // By simulated time: a change of the model's own (its mode, a push turn, a move by the scenario) at
  // its tick, else a position a second while the aircraft moves.
  const bool changed = state.north != was.north || state.east != was.east || state.heading != was.heading;
  if (first || modeChanged || turnChanged || model.moved()) {
    sample(tick, model, true);
  } else if (changed && tick - sampledAt_ >= ticksPerSecond_) {
    sample(tick, model, false);
  } else if (changed || state.speed != last_.speed) {
    lastSampled_ = false;
    last_ = TrackSample{tick, PlanePoint{state.east, state.north}, state.heading, state.speed, state.mode};
  }
  before_ = state;
}

void GroundStory::finish() {
  if (thinner_ && begun_) {
    if (!lastSampled_) thinner_->offer(last_, false);
    thinner_->finish();
    track_.tolerance = thinner_->tolerance();
  }
  lastSampled_ = true;
}

}  // namespace kavelsim
