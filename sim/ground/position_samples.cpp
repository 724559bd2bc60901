#include "sim/ground/position_samples.h"

#include <algorithm>

#include "sim/scenario/ground_setup.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// A flight's map keeps at most about this many samples: ten hours of towing at one a second thins
// to one every few seconds.
constexpr std::size_t kMostSamples = 20000;

bool sameSpot(const PositionSample& a, const PositionSample& b) {
  return a.east == b.east && a.north == b.north && a.heading == b.heading && a.mode == b.mode;
}

}  // namespace

GroundPlace placeOfTokens(double northToken, double turnToken, double heading) {
  return GroundPlace{latitudeOfToken(northToken), longitudeOfToken(turnToken), heading};
}

PositionSamples::PositionSamples(double rate, std::optional<GroundPlane> plane)
    : every_(std::max<std::int64_t>(1, truncateToInt64(rate))), plane_(plane) {}

void PositionSamples::take(std::int64_t tick, double northToken, double turnToken, double heading, GroundMode mode) {
  if (!plane_) plane_ = groundPlaneAt(northToken, turnToken);
  now_ = PositionSample{tick, (turnToken - plane_->turnToken) / plane_->turnUnitsPerMetre,
                        northToken - plane_->northToken, heading, mode};
  // The first tick, then once every `every_` ticks while anything changed.
  if (!samples_.empty() && (tick - sampledAt_ < every_ || sameSpot(samples_.back(), now_))) return;
  samples_.push_back(now_);
  sampledAt_ = tick;
  if (samples_.size() <= kMostSamples) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < samples_.size(); i += 2) samples_[kept++] = samples_[i];
  samples_.resize(kept);
  every_ *= 2;
}

GroundPlace PositionSamples::placeNow() const {
  if (!plane_) return {};
  return GroundPlace{plane_->latitudeAt(now_.north), plane_->longitudeAt(now_.east), now_.heading};
}

}  // namespace kavelsim
