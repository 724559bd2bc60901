// The ground model's track kept few and true, however long the run. A position is offered once a
// simulated second while the aircraft moves (and at each change of its mode, which is always kept); a
// sample is left out only where the straight segment between the samples kept either side passes
// within `tolerance` metres of every position offered between them, so every segment drawn is one the
// aircraft flew, to within the tolerance. When the kept samples pass their bound, the tolerance doubles
// and they are thinned again by the same rule: a long circling tow keeps its circles, coarser, never
// chords across them. Fixed room between samples, and the samples' room taken once: nothing is asked of
// the heap while the aircraft moves.
#ifndef KAVELSIM_TRACK_THINNING_H
#define KAVELSIM_TRACK_THINNING_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/ground/ground_model.h"

namespace kavelsim {

// On the model's plane: metres east and north of where it started.
struct PlanePoint {
  double east = 0.0;
  double north = 0.0;
};

struct TrackSample {
  std::int64_t tick = 0;
  PlanePoint at;
  double heading = 0.0;
  double speed = 0.0;
  GroundMode mode = GroundMode::Idle;
};

// How far `point` lies from the segment from `a` to `b`, in metres.
double distanceFromSegment(PlanePoint point, PlanePoint a, PlanePoint b);

class TrackThinner {
 public:
  // At a pixel of a drawing some hundreds of metres across.
  static constexpr double kFirstTolerance = 0.25;
  // Offered positions between two kept samples: past this many the last one is kept, so a check never
  // costs more than this.
  static constexpr std::size_t kMostBetween = 64;

  // Keeps at most `most` samples (from 3).
  TrackThinner(std::vector<TrackSample>& samples, std::size_t most);

  // A position of the flight, in order; `keep` keeps it whatever the rule says (the first, a change of
  // mode, a move by the scenario).
  void offer(const TrackSample& sample, bool keep);
  // The last position offered joins the kept ones (after the run).
  void finish();
  double tolerance() const { return tolerance_; }

 private:
  bool fits(PlanePoint to) const;
  void keep(const TrackSample& sample);
  void thinAgain();

  std::vector<TrackSample>& samples_;
  std::size_t most_;
  double tolerance_ = kFirstTolerance;
  std::array<PlanePoint, kMostBetween> between_{};
  std::size_t betweenCount_ = 0;
  TrackSample pending_;  // offered last, not yet kept
  bool pendingSet_ = false;
};

}  // namespace kavelsim

#endif
