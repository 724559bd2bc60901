#include "sim/ground/ground_model.h"

#include <algorithm>
#include <cmath>

#include "module/catalogue.h"
#include "sim/ground/ground_math.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::string_view kSourceName = "ground model";
constexpr double kBrakeSetFrom = 32000.0;  // token 323
constexpr double kOrderTurn = 4294967296.0;  // 2^32: a heading order's value per turn
// Nearer a pole than this the east scale would grow without end; the plane holds it there.
constexpr double kSmallestCosine = 1e-9;
constexpr std::size_t kKeysRoom = 16;
enum TokenSlot : std::size_t { kNorthSlot, kTurnSlot, kHeadingSlot };

bool isGroundKey(std::uint32_t id) {
  return id == ground_key::kPushBackToggle || id == ground_key::kTurnLeft || id == ground_key::kTurnRight ||
         id == ground_key::kTow || id == ground_key::kHeading || id == ground_key::kStop;
}

// Toward `target` by at most `limit`.
double approach(double value, double target, double limit) {
  if (value < target) return std::min(value + limit, target);
  if (value > target) return std::max(value - limit, target);
  return target;
}

}  // namespace

std::string_view groundModeWord(GroundMode mode, PushTurn turn) {
  switch (mode) {
    case GroundMode::Idle: return "idle";
    case GroundMode::Tow: return "tow";
    case GroundMode::Push: break;
  }
  switch (turn) {
    case PushTurn::Left: return "push-left";
    case PushTurn::Right: return "push-right";
    case PushTurn::None: break;
  }
  return "push";
}

std::string_view groundModeWords(GroundMode mode, PushTurn turn) {
  switch (mode) {
    case GroundMode::Idle: return "idle";
    case GroundMode::Tow: return "towing";
    case GroundMode::Push: break;
  }
  switch (turn) {
    case PushTurn::Left: return "pushing back, turning the nose left";
    case PushTurn::Right: return "pushing back, turning the nose right";
    case PushTurn::None: break;
  }
  return "pushing back";
}

double GroundPlane::northOf(double latitude) const { return latitudeToken(latitude) - northToken; }
double GroundPlane::eastOf(double longitude) const { return (longitudeToken(longitude) - turnToken) / turnUnitsPerMetre; }
double GroundPlane::latitudeAt(double north) const { return latitudeOfToken(northToken + north); }
double GroundPlane::longitudeAt(double east) const { return longitudeOfToken(turnToken + east * turnUnitsPerMetre); }

GroundPlane groundPlaneAt(double northToken, double turnToken) {
  GroundPlane plane;
  plane.northToken = northToken;
  plane.turnToken = turnToken;
  const double cosine = std::max(std::fabs(cosDegrees(latitudeOfToken(northToken))), kSmallestCosine);
  plane.turnUnitsPerMetre = kLongitudeTokenTurn / (kMeridianMetres * cosine);
  return plane;
}

GroundModel::GroundModel(const GroundSetup& setup, double rate, Trace& trace)
    : parameters_(setup.parameters), start_(setup.start), dt_(1.0 / rate),
      ticksPerSecond_(std::max<std::int64_t>(1, kavel::truncateToInt64(rate))), trace_(trace),
      source_(trace.addSource(std::string(kSourceName))) {
  pending_.reserve(kKeysRoom);
  applied_.reserve(kKeysRoom);
}

void GroundModel::attach(Trace& trace, Simulation& simulation) {
  trace.attach(*this);
  simulation.watch(*this);
}

void GroundModel::onEffect(const Effect& effect, const Trace&) {
  const auto* key = std::get_if<KeyEffect>(&effect.fields);
  if (key != nullptr && isGroundKey(key->id)) pending_.push_back(GroundKey{key->id, key->value});
}

// `ground start` sets the tokens before tick 0's actions.
void GroundModel::startOfTick(std::int64_t tick, PanelHost& host) {
  if (tick != 0 || !start_) return;
  host.setToken(kavel::token::kLatitude, latitudeToken(start_->latitude));
  host.setToken(kavel::token::kLongitude, longitudeToken(start_->longitude));
  host.setToken(kavel::token::kHeading, start_->heading);
  begin(host);
}

// The plane at the tokens as they stand: `ground start`, or the scenario's values after tick 0's actions.
void GroundModel::begin(const PanelHost& host) {
  plane_ = groundPlaneAt(host.token(kavel::token::kLatitude), host.token(kavel::token::kLongitude));
  state_.heading = wrapDegrees(host.token(kavel::token::kHeading));
  written_[kNorthSlot] = plane_.northToken;
  written_[kTurnSlot] = plane_.turnToken;
  written_[kHeadingSlot] = host.token(kavel::token::kHeading);
  started_ = true;
}

// A token the scenario wrote since the model set it puts the aircraft where the three tokens say.
void GroundModel::takeTokens(const PanelHost& host) {
  const double north = host.token(kavel::token::kLatitude);
  const double turn = host.token(kavel::token::kLongitude);
  const double heading = host.token(kavel::token::kHeading);
  moved_ = !sameNumber(north, written_[kNorthSlot]) || !sameNumber(turn, written_[kTurnSlot]) ||
           !sameNumber(heading, written_[kHeadingSlot]);
  if (!moved_) return;
  state_.north = north - plane_.northToken;
  state_.east = (turn - plane_.turnToken) / plane_.turnUnitsPerMetre;
  state_.heading = wrapDegrees(heading);
  // The tokens stay as the scenario wrote them until the aircraft moves on.
  written_[kNorthSlot] = north;
  written_[kTurnSlot] = turn;
  written_[kHeadingSlot] = heading;
}

void GroundModel::apply(const GroundKey& key) {
  switch (key.id) {
    case ground_key::kPushBackToggle:
      if (state_.mode == GroundMode::Push) {
        state_.mode = GroundMode::Idle;
        state_.target = 0.0;
      } else {
        state_.mode = GroundMode::Push;
        state_.target = -parameters_.pushSpeed;
      }
      // A turn belongs to the push it was started in.
      state_.turn = PushTurn::None;
      state_.turnToGo = 0.0;
      break;
    case ground_key::kTurnLeft:
    case ground_key::kTurnRight:
      if (state_.mode != GroundMode::Push) break;
      state_.turn = key.id == ground_key::kTurnLeft ? PushTurn::Left : PushTurn::Right;
      state_.turnToGo = parameters_.pushTurnAngle;
      break;
    case ground_key::kTow:
      state_.mode = GroundMode::Tow;
      state_.target = static_cast<double>(key.value) * parameters_.towSpeedPerUnit;
      state_.turn = PushTurn::None;
      state_.turnToGo = 0.0;
      break;
    case ground_key::kHeading:
      state_.ordered = true;
      state_.order = static_cast<double>(key.value) / kOrderTurn * kDegreesPerTurn;
      break;
    case ground_key::kStop:
      state_.mode = GroundMode::Idle;
      state_.target = 0.0;
      state_.turn = PushTurn::None;
      state_.turnToGo = 0.0;
      state_.ordered = false;
      state_.order = 0.0;
      break;
    default: break;
  }
}

bool GroundModel::step(bool braked) {
  const double heading = state_.heading;
  const double target = braked ? 0.0 : state_.target;
  const bool slowing = (state_.speed > 0.0 && target < state_.speed) || (state_.speed < 0.0 && target > state_.speed);
  if (slowing) {
    // Down to rest at the braking rate; a reversal starts from rest at a later step.
    const double toward = (state_.speed > 0.0) == (target > 0.0) ? target : 0.0;
    state_.speed = approach(state_.speed, toward, parameters_.decel * dt_);
  } else {
    state_.speed = approach(state_.speed, target, parameters_.accel * dt_);
  }

  const double steer = std::min(1.0, std::fabs(state_.speed) / parameters_.fullSteerSpeed);
  if (state_.mode == GroundMode::Tow && state_.ordered) {
    const double rate = std::clamp(parameters_.yawGain * wrapHalfTurn(state_.order - state_.heading),
                                   -parameters_.maxYawRate, parameters_.maxYawRate);
    state_.heading = wrapDegrees(state_.heading + rate * steer * dt_);
  } else if (state_.mode == GroundMode::Push && state_.turn != PushTurn::None) {
    const double turned = std::min(state_.turnToGo, parameters_.pushTurnRate * steer * dt_);
    state_.heading = wrapDegrees(state_.turn == PushTurn::Left ? state_.heading - turned : state_.heading + turned);
    state_.turnToGo -= turned;
    if (!(state_.turnToGo > 0.0)) {
      state_.turn = PushTurn::None;
      state_.turnToGo = 0.0;
    }
  }

  if (state_.speed == 0.0) return !sameNumber(heading, state_.heading);
  const double distance = state_.speed * dt_;
  state_.north += distance * cosDegrees(state_.heading);
  state_.east += distance * sinDegrees(state_.heading);
  return true;
}

void GroundModel::writeTokens(PanelHost& host) {
  written_[kNorthSlot] = plane_.northToken + state_.north;
  written_[kTurnSlot] = plane_.turnToken + state_.east * plane_.turnUnitsPerMetre;
  written_[kHeadingSlot] = state_.heading;
  host.setToken(kavel::token::kLatitude, written_[kNorthSlot]);
  host.setToken(kavel::token::kLongitude, written_[kTurnSlot]);
  host.setToken(kavel::token::kHeading, written_[kHeadingSlot]);
}

// At once when the mode or the push turn changes or an order is given or withdrawn; a tow's order that
// moves from call to call at most once a simulated second, with the order of that moment.
void GroundModel::traceChange(std::int64_t tick) {
  const bool changed = state_.mode != tracedMode_ || state_.turn != tracedTurn_ || state_.ordered != tracedOrdered_;
  const bool orderMoved = state_.ordered && !sameNumber(state_.order, tracedOrder_);
  if (!changed && !(orderMoved && tick - tracedAt_ >= ticksPerSecond_)) return;
  tracedAt_ = tick;
  tracedMode_ = state_.mode;
  tracedTurn_ = state_.turn;
  tracedOrdered_ = state_.ordered;
  tracedOrder_ = state_.order;
  const std::uint32_t source = trace_.source();
  trace_.setSource(source_);
  trace_.record(GroundEffect{groundModeWord(state_.mode, state_.turn), state_.speed, state_.heading, state_.ordered,
                             state_.order, latitudeOfToken(written_[kNorthSlot]), longitudeOfToken(written_[kTurnSlot])});
  trace_.setSource(source);
}

void GroundModel::afterGauges(std::int64_t tick, PanelHost& host) {
  if (!started_) {
    begin(host);
    moved_ = false;
  } else {
    takeTokens(host);
  }
  applied_.swap(pending_);
  pending_.clear();
  for (const GroundKey& key : applied_) apply(key);
  braked_ = parameters_.brakeHolds && host.token(kavel::token::kParkingBrake) >= kBrakeSetFrom;
  // At rest with nothing asked of it, the aircraft stays where it stands and its tokens as they are.
  const bool resting = state_.speed == 0.0 && (state_.target == 0.0 || braked_) && applied_.empty() && !moved_;
  if (!resting && step(braked_)) writeTokens(host);
  traceChange(tick);
  for (GroundObserver* observer : observers_) observer->afterStep(tick, *this);
}

}  // namespace kavelsim
