#include "sim/ground/ground_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
// Degrees: this near its order, the heading takes it.
constexpr double kSettled = 1e-6;
// More than the tug's step of a tenth of a degree from one call to the next: a new heading order.
constexpr double kSteeringStep = 0.25;
enum TokenSlot : std::size_t { kNorthSlot, kTurnSlot, kHeadingSlot };
constexpr std::uint32_t kSlotTokens[] = {kavel::token::kLatitude, kavel::token::kLongitude, kavel::token::kHeading};
// Token 71 at a pole: metres north of the equator, a quarter of the meridian.
constexpr double kPoleToken = latitudeToken(kDegreesPerTurn / 4.0);

// The same bits, inline (the model asks it on every tick); std::bit_cast is not in every C++ library.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool isGroundKey(std::uint32_t id) {
  return id == ground_key::kPushBackToggle || id == ground_key::kTurnLeft || id == ground_key::kTurnRight ||
         id == ground_key::kTow || id == ground_key::kHeading || id == ground_key::kStop;
}

// What 66533 does: idle, the target 0, the push turn and the heading order cleared.
void stop(GroundState& state) {
  state.mode = GroundMode::Idle;
  state.target = 0.0;
  state.turn = PushTurn::None;
  state.turnToGo = 0.0;
  state.ordered = false;
  state.order = 0.0;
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
// The short way round, across the date line too.
double GroundPlane::eastOf(double longitude) const {
  return wrapLongitudeToken(longitudeToken(longitude) - turnToken) / turnUnitsPerMetre;
}
double GroundPlane::latitudeAt(double north) const { return latitudeOfToken(northToken + north); }
double GroundPlane::longitudeAt(double east) const {
  return longitudeOfToken(wrapLongitudeToken(turnToken + east * turnUnitsPerMetre));
}

GroundPlane groundPlaneAt(double northToken, double turnToken) {
  GroundPlane plane;
  plane.northToken = northToken;
  plane.turnToken = turnToken;
  const double cosine = std::max(std::fabs(cosDegrees(latitudeOfToken(northToken))), kSmallestCosine);
  plane.turnUnitsPerMetre = kLongitudeTokenTurn / (kMeridianMetres * cosine);
  return plane;
}

GroundModel::GroundModel(const Scenario& scenario, Trace& trace)
    : dt_(1.0 / scenario.clock.rate), parameters_(scenario.ground.parameters), start_(scenario.ground.start),
      trace_(trace),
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

void GroundModel::addNote(std::string_view words) {
  const std::size_t room = note_.size() - noteLength_;
  const std::size_t taken = std::min(room, words.size());
  std::memcpy(note_.data() + noteLength_, words.data(), taken);
  noteLength_ += taken;
}

bool GroundModel::takes(std::size_t slot, double value) {
  const bool place = std::isfinite(value) && (slot != kNorthSlot || std::fabs(value) <= kPoleToken);
  if (place) return true;
  // "refused token 72 = inf", and ", token 86 = nan" after another.
  addNote(noteLength_ == 0 ? "refused token " : ", token ");
  // In the trace's own number forms ("nan" whatever its sign).
  std::array<char, kNumberRoom> number{};
  const char* end = writeInteger(number.data(), kSlotTokens[slot]);
  addNote(std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
  addNote(" = ");
  end = writeNumber(number.data(), value);
  addNote(std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
  rewrite_ = true;
  return false;
}

// The plane at the tokens as they stand: `ground start`, or the scenario's values after tick 0's actions.
// A token that gives no place is refused, and the model starts at 0 there (the equator, the prime
// meridian, north).
void GroundModel::begin(const PanelHost& host) {
  double tokens[3];
  for (std::size_t slot = 0; slot < std::size(tokens); ++slot) {
    tokens[slot] = host.token(kSlotTokens[slot]);
    if (!takes(slot, tokens[slot])) tokens[slot] = 0.0;
  }
  plane_ = groundPlaneAt(tokens[kNorthSlot], tokens[kTurnSlot]);
  state_.heading = wrapDegrees(tokens[kHeadingSlot]);
  written_[kNorthSlot] = plane_.northToken;
  written_[kTurnSlot] = plane_.turnToken;
  written_[kHeadingSlot] = tokens[kHeadingSlot];
  started_ = true;
}

// A token the scenario wrote since the model set it puts the aircraft where the three tokens say; one
// that gives no place is refused, and the aircraft keeps that part of where it was.
void GroundModel::takeTokens(const PanelHost& host) {
  double tokens[3];
  bool moved = false;
  for (std::size_t slot = 0; slot < std::size(tokens); ++slot) {
    tokens[slot] = host.token(kSlotTokens[slot]);
    if (sameBits(tokens[slot], written_[slot])) continue;
    if (takes(slot, tokens[slot])) {
      moved = true;
    } else {
      tokens[slot] = written_[slot];
    }
  }
  moved_ = moved;
  if (!moved_) return;
  state_.north = tokens[kNorthSlot] - plane_.northToken;
  state_.east = wrapLongitudeToken(tokens[kTurnSlot] - plane_.turnToken) / plane_.turnUnitsPerMetre;
  state_.heading = wrapDegrees(tokens[kHeadingSlot]);
  // The tokens stay as the scenario wrote them until the aircraft moves on.
  written_[kNorthSlot] = tokens[kNorthSlot];
  written_[kTurnSlot] = tokens[kTurnSlot];
  written_[kHeadingSlot] = tokens[kHeadingSlot];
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
    case ground_key::kStop: stop(state_); break;
    default: break;
  }
}

void GroundModel::turnThePush(double steer) {
  const double turned = std::min(state_.turnToGo, parameters_.pushTurnRate * steer * dt_);
  state_.heading = wrapDegrees(state_.turn == PushTurn::Left ? state_.heading - turned : state_.heading + turned);
  state_.turnToGo -= turned;
  if (!(state_.turnToGo > 0.0)) {
    state_.turn = PushTurn::None;
    state_.turnToGo = 0.0;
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

  // min(1, |speed| / fullSteerSpeed), without the division at full steering speed and above.
  const double speed = std::fabs(state_.speed);
  const double steer = speed >= parameters_.fullSteerSpeed ? 1.0 : speed / parameters_.fullSteerSpeed;
  if (state_.mode == GroundMode::Tow && state_.ordered) {
    const double off = wrapHalfTurn(state_.order - state_.heading);
    const double turned = std::clamp(parameters_.yawGain * off, -parameters_.maxYawRate, parameters_.maxYawRate) * steer * dt_;
    // The nose settles on its order rather than creep up on it for ever.
    state_.heading = std::fabs(off - turned) < kSettled ? wrapDegrees(state_.order) : wrapDegrees(state_.heading + turned);
  } else if (state_.mode == GroundMode::Push && state_.turn != PushTurn::None) {
    turnThePush(steer);
  }

  if (state_.speed == 0.0) return !sameBits(heading, state_.heading);
  // On a straight way the heading stays as it was, and so do its sine and cosine.
  if (!sameBits(state_.heading, trigHeading_)) {
    trigHeading_ = state_.heading;
    sinCosDegrees(trigHeading_, sine_, cosine_);
  }
  const double distance = state_.speed * dt_;
  state_.north += distance * cosine_;
  state_.east += distance * sine_;
  if (!(std::fabs(plane_.northToken + state_.north) <= kPoleToken)) holdAtPole();
  return true;
}

// The plane ends at the poles: the aircraft stops there, as if the tug had been told to stop.
void GroundModel::holdAtPole() {
  const bool north = plane_.northToken + state_.north > 0.0;
  state_.north = (north ? kPoleToken : -kPoleToken) - plane_.northToken;
  state_.speed = 0.0;
  stop(state_);
  addNote(north ? "stopped at the north pole" : "stopped at the south pole");
}

void GroundModel::writeTokens(PanelHost& host) {
  written_[kNorthSlot] = plane_.northToken + state_.north;
  written_[kTurnSlot] = wrapLongitudeToken(plane_.turnToken + state_.east * plane_.turnUnitsPerMetre);
  written_[kHeadingSlot] = state_.heading;
  host.setToken(kavel::token::kLatitude, written_[kNorthSlot]);
  host.setToken(kavel::token::kLongitude, written_[kTurnSlot]);
  host.setToken(kavel::token::kHeading, written_[kHeadingSlot]);
  seenWrites_ = host.tokenWrites();
}

// When the mode or the push turn changes, or an order is given, withdrawn or moved to another heading.
// The tug steers along its route (and by its steering lever) in steps of a tenth of a degree a call: a
// step is no new order, and the key events show each one.
bool GroundModel::changedForTrace() {
  bool changed = state_.mode != tracedMode_ || state_.turn != tracedTurn_ || state_.ordered != tracedOrdered_;
  if (state_.ordered && !sameBits(state_.order, lastOrder_)) {
    changed = changed || (tracedOrdered_ && std::fabs(wrapHalfTurn(state_.order - lastOrder_)) > kSteeringStep);
    lastOrder_ = state_.order;
  }
  return changed;
}

// A note other than the last one told; a step without one ends the repeat.
bool GroundModel::noteToTell() {
  if (noteLength_ == 0) {
    tracedNoteLength_ = 0;
    return false;
  }
  if (noteLength_ == tracedNoteLength_ && std::memcmp(note_.data(), tracedNote_.data(), noteLength_) == 0) return false;
  std::memcpy(tracedNote_.data(), note_.data(), noteLength_);
  tracedNoteLength_ = noteLength_;
  return true;
}

void GroundModel::traceLine() {
  tracedMode_ = state_.mode;
  tracedTurn_ = state_.turn;
  tracedOrdered_ = state_.ordered;
  const std::uint32_t source = trace_.source();
  trace_.setSource(source_);
  trace_.record(GroundEffect{groundModeWord(state_.mode, state_.turn), state_.speed, state_.heading, state_.ordered,
                             state_.order, latitudeOfToken(written_[kNorthSlot]), longitudeOfToken(written_[kTurnSlot]),
                             note()});
  trace_.setSource(source);
}

// The tokens, at the start and after anyone but the model wrote one.
void GroundModel::readTokens(const PanelHost& host) {
  if (!started_) {
    begin(host);
  } else {
    takeTokens(host);
  }
  braked_ = parameters_.brakeHolds && host.token(kavel::token::kParkingBrake) >= kBrakeSetFrom;
  seenWrites_ = host.tokenWrites();
}

void GroundModel::applyKeys() {
  applied_.swap(pending_);
  for (const GroundKey& key : applied_) apply(key);
}

// The common tick is short, and what is rare lies out of line: the tick's cost is mostly the code and
// the memory it touches, among the thousands of instructions of the gauges.
void GroundModel::afterGauges(std::int64_t tick, PanelHost& host) {
  moved_ = false;
  noteLength_ = 0;
  if (!started_ || host.tokenWrites() != seenWrites_) readTokens(host);
  applied_.clear();
  if (!pending_.empty()) applyKeys();
  // At rest with nothing asked of it, the aircraft stays where it stands and its tokens as they are.
  const bool resting = state_.speed == 0.0 && (state_.target == 0.0 || braked_) && applied_.empty() && !moved_;
  if ((!resting && step(braked_)) || rewrite_) writeTokens(host);
  rewrite_ = false;
  // Both asked: each keeps what it last told.
  const bool changed = changedForTrace();
  if (noteToTell() || changed) traceLine();
  for (GroundObserver* observer : observers_) observer->afterStep(tick, *this);
}

}  // namespace kavelsim
