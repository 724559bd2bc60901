#include "sim/outputs/words/track_thinning.h"

#include <algorithm>
#include <cmath>

namespace kavelsim {
namespace {

// The tolerance stops doubling here (metres: a drawing the size of the globe's).
constexpr double kLargestTolerance = 4.0e7;

}  // namespace

double distanceFromSegment(PlanePoint point, PlanePoint a, PlanePoint b) {
  const double east = b.east - a.east;
  const double north = b.north - a.north;
  const double length = east * east + north * north;
  double along = 0.0;
  if (length > 0.0) along = std::clamp(((point.east - a.east) * east + (point.north - a.north) * north) / length, 0.0, 1.0);
  const double offEast = point.east - (a.east + along * east);
  const double offNorth = point.north - (a.north + along * north);
  return std::sqrt(offEast * offEast + offNorth * offNorth);  // exact, as every build's sqrt is
}

TrackThinner::TrackThinner(std::vector<TrackSample>& samples, std::size_t most)
    : samples_(samples), most_(std::max<std::size_t>(3, most)) {
  samples_.reserve(most_ + 1);
}

// Whether the segment from the last kept sample to `to` passes near every position offered since.
bool TrackThinner::fits(PlanePoint to) const {
  const PlanePoint from = samples_.back().at;
  if (distanceFromSegment(pending_.at, from, to) > tolerance_) return false;
  for (std::size_t i = 0; i < betweenCount_; ++i)
    if (distanceFromSegment(between_[i], from, to) > tolerance_) return false;
  return true;
}

void TrackThinner::keep(const TrackSample& sample) {
  samples_.push_back(sample);
  betweenCount_ = 0;
  if (samples_.size() > most_) thinAgain();
}

void TrackThinner::offer(const TrackSample& sample, bool keepIt) {
  if (samples_.empty()) {
    keep(sample);
    return;
  }
  if (pendingSet_) {
    // The pending position is left out if the line past it to this one still fits; a change of mode
    // is kept, so that each segment has the mode it was flown in.
    if (betweenCount_ < kMostBetween && pending_.mode == sample.mode && fits(sample.at)) {
      between_[betweenCount_++] = pending_.at;
    } else {
      keep(pending_);
    }
  }
  pendingSet_ = false;
  if (keepIt) {
    keep(sample);
  } else {
    pending_ = sample;
    pendingSet_ = true;
  }
}

void TrackThinner::finish() {
  if (pendingSet_) keep(pending_);
  pendingSet_ = false;
}

// The kept samples again, at twice the tolerance, by the same rule, in place: a sample is written only
// over one already passed (at most the last one kept), and the samples a check reads lie after it.
void TrackThinner::thinAgain() {
  do {
    tolerance_ = std::min(tolerance_ * 2.0, kLargestTolerance);
    std::size_t written = 1;   // samples_[0] stays
    std::size_t lastKept = 0;  // where the last written one stood
    for (std::size_t i = 2; i < samples_.size(); ++i) {
      // Sample i - 1 goes if the segment from the last kept one to sample i passes near every one between.
      const PlanePoint from = samples_[written - 1].at;
      bool fit = i - lastKept - 1 <= kMostBetween && samples_[i - 1].mode == samples_[i].mode;
      for (std::size_t j = lastKept + 1; fit && j < i; ++j)
        fit = distanceFromSegment(samples_[j].at, from, samples_[i].at) <= tolerance_;
      if (!fit) {
        samples_[written++] = samples_[i - 1];
        lastKept = i - 1;
      }
    }
    samples_[written++] = samples_.back();
    samples_.resize(written);
  } while (samples_.size() > most_ * 3 / 4 && tolerance_ < kLargestTolerance);
  betweenCount_ = 0;
}

}  // namespace kavelsim
