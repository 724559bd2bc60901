// Where the position tokens put the aircraft (71 metres north of the equator, 72 a fraction of a turn
// east × 2^48, 86 the heading), on the ground model's plane, sampled once a simulated second while it
// moves: the panel page's map of a flight, whether the ground model or the scenario's own writes move
// it. A long flight's samples are thinned, as the ground story's are.
#ifndef KAVELSIM_POSITION_SAMPLES_H
#define KAVELSIM_POSITION_SAMPLES_H

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/ground/ground_model.h"

namespace kavelsim {

// Latitude and longitude in degrees and the heading, as the three tokens give them.
GroundPlace placeOfTokens(double northToken, double turnToken, double heading);

struct PositionSample {
  std::int64_t tick = 0;
  double east = 0.0;  // metres on the plane
  double north = 0.0;
  double heading = 0.0;
  GroundMode mode = GroundMode::Idle;
};

class PositionSamples {
 public:
  // `rate` in ticks a second; `plane` the ground model's, or none: a plane at the first sample.
  PositionSamples(double rate, std::optional<GroundPlane> plane);

  // After a tick, the tokens as they stand and the ground model's mode (idle without one).
  void take(std::int64_t tick, double northToken, double turnToken, double heading, GroundMode mode);

  const std::vector<PositionSample>& samples() const { return samples_; }
  // Where the aircraft stands now (the last tick taken), sampled or not.
  const PositionSample& now() const { return now_; }
  GroundPlace placeNow() const;
  bool begun() const { return plane_.has_value(); }
  const GroundPlane& plane() const { return *plane_; }

 private:
  std::int64_t every_;
  std::optional<GroundPlane> plane_;
  std::vector<PositionSample> samples_;
  PositionSample now_;
  std::int64_t sampledAt_ = 0;
};

}  // namespace kavelsim

#endif
