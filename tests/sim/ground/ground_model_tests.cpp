// The ground model's answers to the tug's key events, step by step: the model driven as kavelsim's run
// drives it (key events into the trace during a tick, then the step), against a host of its own.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "sim/ground/ground_math.h"
#include "sim/ground/ground_model.h"

namespace kavelsim {
namespace {

constexpr double kRate = 18.0;
constexpr double kDt = 1.0 / kRate;
constexpr std::uint32_t kQuarterTurnOrder = 1073741824;  // 90° as a fraction of a turn × 2^32
constexpr std::uint32_t kTowFive = 5;

class Ground {
 public:
  explicit Ground(GroundParameters parameters = {}, GroundPlace start = {55.6, 63.27, 0.0}) : host_(trace_) {
    Scenario scenario;
    scenario.clock.rate = kRate;
    scenario.ground.on = true;
    scenario.ground.start = start;
    scenario.ground.parameters = parameters;
    model_.emplace(scenario, trace_);
    trace_.attach(*model_);
  }

  // One tick: the key events the gauges sent, then the model's step.
  std::int64_t now() const { return tick_; }
  void tick(std::initializer_list<GroundKey> keys = {}) {
    trace_.setTick(tick_);
    model_->startOfTick(tick_, host_);
    for (const GroundKey& key : keys) trace_.key(key.id, key.value);
    model_->afterGauges(tick_, host_);
    ++tick_;
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }

  const GroundState& state() const { return model_->state(); }
  const GroundModel& model() const { return *model_; }
  PanelHost& host() { return host_; }
  Trace& trace() { return trace_; }

 private:
  Trace trace_;
  PanelHost host_;
  std::optional<GroundModel> model_;
  std::int64_t tick_ = 0;
};

GroundParameters withoutInertia() {
  GroundParameters parameters;
  parameters.accel = 1000.0;
  parameters.decel = 1000.0;
  return parameters;
}

TEST(GroundModel, APushMovesOppositeTheHeadingByItsSpeedAndTime) {
  // At once at the push's speed: 20 steps of 1.11 m/s for 1/18 s, backwards from a heading of 90°.
  Ground quick(withoutInertia(), GroundPlace{55.6, 63.27, 90.0});
  quick.tick({{ground_key::kPushBackToggle, 0}});
  quick.ticks(19);
  EXPECT_EQ(quick.state().mode, GroundMode::Push);
  EXPECT_DOUBLE_EQ(quick.state().east, -1.11 * 20 * kDt);
  EXPECT_EQ(quick.state().north, 0.0);

  // With the default acceleration the speed grows by 0.25 m/s² × dt a step up to the push's speed.
  Ground ramped({}, GroundPlace{55.6, 63.27, 0.0});
  ramped.tick({{ground_key::kPushBackToggle, 0}});
  double speed = -0.25 * kDt;
  double north = speed * kDt;
  for (int i = 1; i < 200; ++i) {
    ramped.tick();
    speed = std::max(speed - 0.25 * kDt, -1.11);
    north += speed * kDt;
  }
  EXPECT_DOUBLE_EQ(ramped.state().speed, -1.11);
  EXPECT_NEAR(ramped.state().north, north, 1e-9);
  EXPECT_EQ(ramped.state().east, 0.0);
}

TEST(GroundModel, AnOrderOfNinetyFromNorthTurnsClockwiseAtTheCappedRate) {
  Ground ground(withoutInertia());
  ground.tick({{ground_key::kTow, kTowFive}, {ground_key::kHeading, kQuarterTurnOrder}});
  EXPECT_DOUBLE_EQ(ground.state().order, 90.0);
  // 0.5/s × 90° off is far above 2.5°/s: capped, a step of 2.5/18 degrees clockwise.
  EXPECT_DOUBLE_EQ(ground.state().heading, 2.5 * kDt);
  ground.ticks(9);
  EXPECT_NEAR(ground.state().heading, 10 * 2.5 * kDt, 1e-12);
  EXPECT_GT(ground.state().east, 0.0);
  // Within 5° of the order the turn slows in proportion to what is left.
  ground.ticks(18 * 60);
  EXPECT_NEAR(ground.state().heading, 90.0, 0.01);
}

TEST(GroundModel, TheNoseTurnsSlowerBelowFullSteeringSpeed) {
  GroundParameters parameters;  // the default acceleration: the first step is at 0.25/18 m/s
  Ground ground(parameters);
  ground.tick({{ground_key::kTow, kTowFive}, {ground_key::kHeading, kQuarterTurnOrder}});
  const double speed = 0.25 * kDt;
  EXPECT_DOUBLE_EQ(ground.state().heading, 2.5 * (speed / 0.5) * kDt);
}

TEST(GroundModel, PushTurnsTurnTheNoseTheDocumentedWayUntilTheirAngleIsDone) {
  for (const auto& [key, sign] : {std::pair{ground_key::kTurnLeft, -1.0}, std::pair{ground_key::kTurnRight, 1.0}}) {
    Ground ground(withoutInertia(), GroundPlace{55.6, 63.27, 180.0});
    ground.tick({{ground_key::kPushBackToggle, 0}});
    ground.tick({{key, 0}});
    EXPECT_NEAR(wrapHalfTurn(ground.state().heading - 180.0), sign * 2.5 * kDt, 1e-12);
    EXPECT_EQ(ground.state().turn, key == ground_key::kTurnLeft ? PushTurn::Left : PushTurn::Right);
    ground.ticks(18 * 40);
    EXPECT_NEAR(ground.state().heading, 180.0 + sign * 90.0, 1e-9);
    EXPECT_EQ(ground.state().turn, PushTurn::None);
  }
  // Outside a push the turn keys move nothing.
  Ground idle(withoutInertia());
  idle.tick({{ground_key::kTurnLeft, 0}});
  EXPECT_EQ(idle.state().turn, PushTurn::None);
}

TEST(GroundModel, TwoPushTogglesInATickLeaveThePushRunning) {
  Ground ground;
  ground.tick({{ground_key::kPushBackToggle, 0}});
  ground.ticks(100);
  const double speed = ground.state().speed;
  ground.tick({{ground_key::kPushBackToggle, 0}, {ground_key::kPushBackToggle, 0}, {ground_key::kTurnLeft, 0}});
  EXPECT_EQ(ground.state().mode, GroundMode::Push);
  EXPECT_EQ(ground.state().turn, PushTurn::Left);
  EXPECT_DOUBLE_EQ(ground.state().target, -1.11);
  EXPECT_DOUBLE_EQ(ground.state().speed, std::max(speed - 0.25 * kDt, -1.11));
  // One toggle ends it: the aircraft slows at the braking rate.
  ground.tick({{ground_key::kPushBackToggle, 0}});
  EXPECT_EQ(ground.state().mode, GroundMode::Idle);
  EXPECT_DOUBLE_EQ(ground.state().speed, -1.11 + 0.17 * kDt);
}

TEST(GroundModel, StopClearsAPushATurnAndAnOrder) {
  Ground ground;
  ground.tick({{ground_key::kPushBackToggle, 0}, {ground_key::kHeading, kQuarterTurnOrder}, {ground_key::kTurnRight, 0}});
  ASSERT_TRUE(ground.state().ordered);
  ground.tick({{ground_key::kStop, 0}});
  EXPECT_EQ(ground.state().mode, GroundMode::Idle);
  EXPECT_EQ(ground.state().turn, PushTurn::None);
  EXPECT_FALSE(ground.state().ordered);
  EXPECT_EQ(ground.state().target, 0.0);
  ground.ticks(18 * 5);
  EXPECT_EQ(ground.state().speed, 0.0);
}

TEST(GroundModel, HeadingOrdersReadAsAFractionOfATurn) {
  Ground ground;
  ground.tick({{ground_key::kHeading, 4293918783u}});
  // The tug's 360° (182 × 65536 a degree, plus what its rounding adds): 0.088° short of a turn.
  EXPECT_DOUBLE_EQ(ground.state().order, 4293918783.0 / 4294967296.0 * 360.0);
  EXPECT_NEAR(ground.state().order, 359.912, 0.001);
}

TEST(GroundModel, TheParkingBrakeHoldsATowAndLetsItGoOn) {
  constexpr std::int64_t kSet = 181;
  constexpr std::int64_t kReleased = kSet + 18 * 10 + 18;
  Ground ground;
  ground.tick({{ground_key::kTow, kTowFive}});
  ground.ticks(18 * 10);
  EXPECT_DOUBLE_EQ(ground.state().speed, 5 * 0.3048);
  ASSERT_EQ(ground.now(), kSet);
  ground.host().setToken(kavel::token::kParkingBrake, 32767);
  ground.ticks(18 * 10);
  EXPECT_EQ(ground.state().speed, 0.0);
  EXPECT_EQ(ground.state().mode, GroundMode::Tow);
  const double north = ground.state().north;
  ground.ticks(18);
  EXPECT_EQ(ground.state().north, north);
  ASSERT_EQ(ground.now(), kReleased);
  ground.host().setToken(kavel::token::kParkingBrake, 0);
  ground.tick();
  EXPECT_GT(ground.state().north, north);
}

TEST(GroundModel, TokensFollowTheAircraftAndTheScenarioCanMoveIt) {
  // 60° north: a metre east is twice the share of a turn it is at the equator.
  constexpr std::int64_t kMoved = 19;
  Ground ground(withoutInertia(), GroundPlace{60.0, 10.0, 90.0});
  PanelHost& host = ground.host();
  ground.tick();
  const double turn0 = host.token(kavel::token::kLongitude);
  EXPECT_EQ(host.token(kavel::token::kLatitude), latitudeToken(60.0));
  EXPECT_EQ(turn0, longitudeToken(10.0));
  ground.tick({{ground_key::kTow, kTowFive}});
  ground.ticks(17);
  const double east = ground.state().east;
  EXPECT_NEAR(east, 5 * 0.3048, 1e-9);
  EXPECT_NEAR(host.token(kavel::token::kLongitude) - turn0, east * 281474976710656.0 / (40007000.0 * 0.5), 1e-3);
  EXPECT_EQ(host.token(kavel::token::kHeading), 90.0);

  // The scenario puts the aircraft 100 m north and turns it: the model goes on from there.
  ASSERT_EQ(ground.now(), kMoved);
  host.setToken(kavel::token::kLatitude, latitudeToken(60.0) + 100.0);
  host.setToken(kavel::token::kHeading, 0.0);
  ground.tick();
  EXPECT_TRUE(ground.model().moved());
  EXPECT_NEAR(ground.state().north, 100.0 + 5 * 0.3048 * kDt, 1e-9);
  EXPECT_EQ(ground.state().heading, 0.0);
}

// The model's trace lines, as the text trace writes their arguments.
struct GroundLines final : EffectListener {
  std::size_t count = 0;
  std::vector<std::string> lines;
  void onEffect(const Effect& effect, const Trace&) override {
    if (!std::holds_alternative<GroundEffect>(effect.fields)) return;
    ++count;
    std::string line;
    Trace::appendArguments(line, effect);
    lines.push_back(line);
  }
};

TEST(GroundModel, ATraceLineOnlyWhenTheModeTurnOrOrderChanges) {
  Ground ground;
  GroundLines lines;
  ground.trace().attach(lines);
  ground.tick({{ground_key::kPushBackToggle, 0}});
  ground.ticks(100);
  EXPECT_EQ(lines.count, 1u);
  ground.tick({{ground_key::kPushBackToggle, 0}, {ground_key::kPushBackToggle, 0}, {ground_key::kTurnLeft, 0}});
  EXPECT_EQ(lines.count, 2u);  // the push, still; its turn begun
  ground.ticks(18 * 60);
  EXPECT_EQ(lines.count, 3u);  // the turn done
  ground.tick({{ground_key::kPushBackToggle, 0}, {ground_key::kTow, kTowFive}, {ground_key::kHeading, kQuarterTurnOrder}});
  EXPECT_EQ(lines.count, 4u);
  // The tug steering a tenth of a degree a call gives no new order; a jump to another heading does.
  constexpr std::uint32_t kTenthOfADegree = 1192755;
  for (std::uint32_t i = 1; i <= 36; ++i) ground.tick({{ground_key::kHeading, kQuarterTurnOrder + i * kTenthOfADegree}});
  EXPECT_EQ(lines.count, 4u);
  ground.tick({{ground_key::kHeading, kQuarterTurnOrder * 2}});
  EXPECT_EQ(lines.count, 5u);
  ground.ticks(100);
  EXPECT_EQ(lines.count, 5u);
  ground.tick({{ground_key::kStop, 0}});
  EXPECT_EQ(lines.count, 6u);
}

// A write of token 71, 72 or 86 that gives no place leaves the aircraft where it was (that part of its
// place; the rest is taken), writes the model's own tokens back and says so once while it repeats.
TEST(GroundModel, ATokenThatGivesNoPlaceIsRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::uint32_t token;
    double value;
    const char* note;
  } cases[] = {
      {kavel::token::kLongitude, inf, "refused token 72 = inf"},
      {kavel::token::kLongitude, nan, "refused token 72 = nan"},
      {kavel::token::kLatitude, -inf, "refused token 71 = -inf"},
      {kavel::token::kLatitude, 1.1e7, "refused token 71 = 1.1e+07"},
      {kavel::token::kHeading, nan, "refused token 86 = nan"},
  };
  for (const auto& c : cases) {
    Ground ground(withoutInertia(), GroundPlace{45.0, 10.0, 90.0});
    GroundLines lines;
    ground.trace().attach(lines);
    ground.tick({{ground_key::kTow, kTowFive}});
    ground.ticks(9);
    const GroundState before = ground.state();
    for (int i = 0; i < 3; ++i) {
      ground.host().setToken(c.token, c.value);
      ground.tick();
      EXPECT_EQ(ground.model().note(), c.note);
    }
    ground.tick();
    EXPECT_TRUE(ground.model().note().empty());
    // Still towing east from where it was, its state and tokens finite.
    EXPECT_EQ(ground.state().mode, GroundMode::Tow);
    EXPECT_EQ(ground.state().heading, 90.0);
    EXPECT_EQ(ground.state().north, before.north);
    EXPECT_NEAR(ground.state().east, before.east + 4 * 1.524 * kDt, 1e-9) << c.note;
    for (const std::uint32_t token : {kavel::token::kLatitude, kavel::token::kLongitude, kavel::token::kHeading})
      EXPECT_TRUE(std::isfinite(ground.host().token(token))) << c.note;
    // One line for the tow, one for the refusal, however often it was written.
    ASSERT_EQ(lines.lines.size(), 2u) << c.note;
    EXPECT_TRUE(lines.lines[1].ends_with(std::string(" ") + c.note)) << lines.lines[1];
  }
}

TEST(GroundModel, ALongitudeWrapsAtTheDateLine) {
  Ground ground(withoutInertia(), GroundPlace{10.0, 179.9999, 90.0});
  ground.tick({{ground_key::kTow, kTowFive}});
  ground.ticks(18 * 15);  // 1.524 m/s for 15 s: some 23 m east, across the line (11 m away)
  EXPECT_LT(ground.model().longitude(), -179.9997);
  EXPECT_GE(ground.model().longitude(), -180.0);
  EXPECT_LT(longitudeOfToken(ground.host().token(kavel::token::kLongitude)), 0.0);
  // Measured the short way round: the point 10 m further east lies 10 m away, not 40,000 km.
  const GroundPlane& plane = ground.model().plane();
  const double ahead = plane.eastOf(ground.model().longitude()) + 10.0;
  EXPECT_NEAR(ahead - ground.state().east, 10.0, 1e-6);
  // -179.9997 lies 0.0004° east of 179.9999.
  EXPECT_NEAR(plane.eastOf(-179.9997) - plane.eastOf(179.9999), 0.0004 * 111130.56 * std::cos(10.0 * M_PI / 180.0), 0.01);
}

TEST(GroundModel, AStepPastAPoleStopsTheAircraftThere) {
  for (const double heading : {0.0, 180.0}) {
    const double start = heading == 0.0 ? 89.99995 : -89.99995;  // 5.6 m from the pole
    Ground ground(withoutInertia(), GroundPlace{start, 10.0, heading});
    GroundLines lines;
    ground.trace().attach(lines);
    ground.tick({{ground_key::kTow, kTowFive}});
    ground.ticks(18 * 10);
    EXPECT_EQ(ground.model().latitude(), heading == 0.0 ? 90.0 : -90.0);
    EXPECT_EQ(ground.state().mode, GroundMode::Idle);
    EXPECT_EQ(ground.state().speed, 0.0);
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_TRUE(lines.lines[1].starts_with("idle speed 0"));
    EXPECT_TRUE(lines.lines[1].ends_with(heading == 0.0 ? "stopped at the north pole" : "stopped at the south pole"))
        << lines.lines[1];
  }
}

}  // namespace
}  // namespace kavelsim
