// The track kept few and true: every kept segment passes within the tolerance of every position
// offered between its ends, changes of mode stay, and a run of any length stays within its bound.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sim/outputs/words/track_thinning.h"

namespace kavelsim {
namespace {

// Each offered position lies within the tolerance of the kept segment whose ticks span it.
void expectTrue(const std::vector<TrackSample>& offered, const std::vector<TrackSample>& kept, double tolerance) {
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front().tick, offered.front().tick);
  EXPECT_EQ(kept.back().tick, offered.back().tick);
  std::size_t segment = 0;
  for (const TrackSample& sample : offered) {
    while (segment + 1 < kept.size() && kept[segment + 1].tick < sample.tick) ++segment;
    const PlanePoint a = kept[segment].at;
    const PlanePoint b = kept[std::min(segment + 1, kept.size() - 1)].at;
    ASSERT_LE(distanceFromSegment(sample.at, a, b), tolerance + 1e-9) << "tick " << sample.tick;
  }
}

TEST(TrackThinning, DistanceFromASegment) {
  const PlanePoint a{0, 0};
  const PlanePoint b{10, 0};
  EXPECT_DOUBLE_EQ(distanceFromSegment({5, 3}, a, b), 3.0);
  EXPECT_DOUBLE_EQ(distanceFromSegment({-4, 3}, a, b), 5.0);  // beyond an end: from the end
  EXPECT_DOUBLE_EQ(distanceFromSegment({13, 4}, a, b), 5.0);
  EXPECT_DOUBLE_EQ(distanceFromSegment({3, 4}, a, a), 5.0);   // a segment of no length
}

TEST(TrackThinning, AStraightTowKeepsItsEndsAndATurnItsCorner) {
  std::vector<TrackSample> kept;
  TrackThinner thinner(kept, 1000);
  std::vector<TrackSample> offered;
  for (int s = 0; s <= 40; ++s) offered.push_back(TrackSample{s * 18, {1.5 * s, 0.0}, 90.0, 1.5, GroundMode::Tow});
  for (int s = 1; s <= 40; ++s) offered.push_back(TrackSample{(40 + s) * 18, {60.0, 1.5 * s}, 0.0, 1.5, GroundMode::Tow});
  for (const TrackSample& sample : offered) thinner.offer(sample, &sample == &offered.front());
  thinner.finish();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].at.east, 60.0);
  EXPECT_EQ(kept[1].at.north, 0.0);
  expectTrue(offered, kept, thinner.tolerance());
}

TEST(TrackThinning, AChangeOfModeIsKept) {
  std::vector<TrackSample> kept;
  TrackThinner thinner(kept, 1000);
  for (int s = 0; s <= 20; ++s)
    thinner.offer(TrackSample{s, {0.0, -1.0 * s}, 0.0, s < 10 ? -1.0 : 1.0, s < 10 ? GroundMode::Push : GroundMode::Tow},
                  s == 0);
  thinner.finish();
  // The straight way in three: the start, the last of the push, the end of the tow.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].tick, 9);
  EXPECT_EQ(kept[1].mode, GroundMode::Push);
  EXPECT_EQ(kept[2].mode, GroundMode::Tow);
}

// A tow circling a point for 10,000,000 ticks at 18 a second: its positions a second on a circle of
// 45 m (the tug's turning circle at its speed), over 3,000 times round. The bound holds, the tolerance
// grows only as far as it must, and each kept segment is one the aircraft flew, to within half a metre:
// circles stay circles.
TEST(TrackThinning, ALongCirclingTowStaysWithinItsBoundAndKeepsItsCircles) {
  constexpr double kRadius = 45.0;
  constexpr double kSpeed = 1.524;
  constexpr std::int64_t kSeconds = 10000000 / 18;
  constexpr std::size_t kMost = 100000;
  std::vector<TrackSample> kept;
  TrackThinner thinner(kept, kMost);
  std::vector<TrackSample> offered;
  offered.reserve(kSeconds + 1);
  for (std::int64_t s = 0; s <= kSeconds; ++s) {
    const double angle = kSpeed * static_cast<double>(s) / kRadius;
    offered.push_back(TrackSample{s * 18, {kRadius * std::sin(angle), kRadius * (1.0 - std::cos(angle))}, 0.0, kSpeed,
                                  GroundMode::Tow});
    thinner.offer(offered.back(), s == 0);
    ASSERT_LE(kept.size(), kMost + 1);
  }
  thinner.finish();
  EXPECT_LE(kept.size(), kMost + 1);
  EXPECT_LE(thinner.tolerance(), 0.5);
  expectTrue(offered, kept, thinner.tolerance());
}

}  // namespace
}  // namespace kavelsim
