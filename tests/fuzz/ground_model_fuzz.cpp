// kavelsim's ground model under any key events and token writes: each input is a run of ticks, each
// tick some of the tug's key events with any values and some writes of the position, heading and
// parking brake tokens with any bits (NaN, infinities, denormals, huge), against any parameters within
// their range and any start. Whatever comes, the model's state stays finite, its speed within what its
// parameters allow, its heading in [0, 360), its latitude within the poles and its longitude within
// ±180°, and the tokens it writes back are places.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "module/catalogue.h"
#include "sim/ground/ground_model.h"
#include "sim/host/panel_host.h"
#include "sim/trace/trace.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kavel::fuzz::require;
using namespace kavelsim;

// Bytes taken one at a time; past the end, zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
    return value;
  }
  double bits() {
    std::uint64_t raw = (static_cast<std::uint64_t>(word()) << 32) | word();
    double value = 0.0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
  }
  // Within [low, high], from a byte: the edges and the middle as often as the rest.
  double within(double low, double high) { return low + (high - low) * byte() / 255.0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr std::uint32_t kKeys[] = {ground_key::kPushBackToggle, ground_key::kTurnLeft, ground_key::kTurnRight,
                                   ground_key::kTow, ground_key::kHeading, ground_key::kStop};
constexpr std::uint32_t kTokens[] = {kavel::token::kLatitude, kavel::token::kLongitude, kavel::token::kHeading,
                                     kavel::token::kParkingBrake};
constexpr int kMostTicks = 4096;
constexpr double kPoleToken = latitudeToken(90.0);

double anyValue(Input& in) {
  switch (in.byte() % 6) {
    case 0: return std::nan("");
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return in.within(-2e7, 2e7);
    case 4: return in.within(-3e14, 3e14);
    default: return in.bits();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Scenario scenario;
  scenario.clock.rate = in.within(1.0, 100.0);
  scenario.ground.on = true;
  GroundParameters& p = scenario.ground.parameters;
  p.pushSpeed = in.within(0.0, kLargestGroundParameter);
  p.towSpeedPerUnit = in.within(0.0, 10.0);
  p.accel = in.within(0.01, kLargestGroundParameter);
  p.decel = in.within(0.01, kLargestGroundParameter);
  p.yawGain = in.within(0.0, kLargestGroundParameter);
  p.maxYawRate = in.within(0.0, kLargestGroundParameter);
  p.fullSteerSpeed = in.within(0.01, kLargestGroundParameter);
  p.pushTurnAngle = in.within(0.0, kLargestGroundParameter);
  p.pushTurnRate = in.within(0.0, kLargestGroundParameter);
  p.brakeHolds = (in.byte() & 1) != 0;
  if (in.byte() & 1) scenario.ground.start = GroundPlace{in.within(-90.0, 90.0), in.within(-180.0, 180.0), in.within(0.0, 360.0)};

  Trace trace;
  PanelHost host(trace);
  GroundModel model(scenario, trace);
  trace.attach(model);
  // The fastest the model may go: the tow's largest value at its speed per unit, or the push.
  const double fastest = std::max(p.pushSpeed, 4294967295.0 * p.towSpeedPerUnit);
  for (int tick = 0; tick < kMostTicks && in.more(); ++tick) {
    trace.setTick(tick);
    model.startOfTick(tick, host);
    const int writes = in.byte() % 4;
    for (int i = 0; i < writes; ++i) host.setToken(kTokens[in.byte() % std::size(kTokens)], anyValue(in));
    const int keys = in.byte() % 5;
    for (int i = 0; i < keys; ++i) trace.key(kKeys[in.byte() % std::size(kKeys)], in.word());
    model.afterGauges(tick, host);

    const GroundState& state = model.state();
    require(std::isfinite(state.north) && std::isfinite(state.east), "the position is finite");
    require(std::isfinite(state.speed) && std::fabs(state.speed) <= fastest, "the speed is within the parameters");
    require(state.heading >= 0.0 && state.heading < 360.0, "the heading lies in [0, 360)");
    require(std::fabs(model.latitude()) <= 90.0, "the latitude lies within the poles");
    require(model.longitude() >= -180.0 && model.longitude() < 180.0, "the longitude lies within the date line");
    const double north = host.token(kavel::token::kLatitude);
    const double turn = host.token(kavel::token::kLongitude);
    const double heading = host.token(kavel::token::kHeading);
    // What the scenario wrote this tick, refused, is written back by the model at once.
    require(std::isfinite(north) && std::fabs(north) <= kPoleToken, "token 71 is a place after the step");
    require(std::isfinite(turn), "token 72 is a place after the step");
    require(std::isfinite(heading), "token 86 is a place after the step");
  }
  return 0;
}
