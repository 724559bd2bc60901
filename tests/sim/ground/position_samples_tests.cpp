// Where the position tokens put the aircraft, for the panel page's map: the tokens read back as the
// place they were written from, one sample a simulated second while it moves, none while it stands,
// and a ten-hour flight's samples kept within bounds.
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "sim/ground/position_samples.h"
#include "sim/scenario/ground_setup.h"

namespace kavelsim {
namespace {

constexpr double kRate = 18.0;

TEST(PositionSamples, TheTokensReadBackAsThePlace) {
  const struct {
    double latitude, longitude;
  } places[] = {{54.3, 3.1}, {-33.9, -151.2}, {0.0, 179.99}, {71.0, 25.8}};
  for (const auto& place : places) {
    const GroundPlace read = placeOfTokens(latitudeToken(place.latitude), longitudeToken(place.longitude), 12.5);
    EXPECT_NEAR(read.latitude, place.latitude, 1e-12);
    EXPECT_NEAR(read.longitude, place.longitude, 1e-12);
    EXPECT_EQ(read.heading, 12.5);
    // On the plane at the first sample: 100 m north and 50 m east of it reads back as such.
    PositionSamples samples(kRate, std::nullopt);
    const double north = latitudeToken(place.latitude);
    const double turn = longitudeToken(place.longitude);
    samples.take(0, north, turn, 0.0, GroundMode::Idle);
    const GroundPlane& plane = samples.plane();
    samples.take(1, north + 100.0, turn + 50.0 * plane.turnUnitsPerMetre, 0.0, GroundMode::Tow);
    EXPECT_NEAR(samples.now().north, 100.0, 1e-9);
    EXPECT_NEAR(samples.now().east, 50.0, 1e-6);
    EXPECT_NEAR(samples.placeNow().latitude, place.latitude + 100.0 * kDegreesPerTurn / kMeridianMetres, 1e-12);
  }
}

TEST(PositionSamples, OneSampleASecondWhileItMovesNoneWhileItStands) {
  PositionSamples samples(kRate, std::nullopt);
  const double north = latitudeToken(54.3);
  const double turn = longitudeToken(3.1);
  std::int64_t tick = 0;
  for (; tick < 10 * 18; ++tick) samples.take(tick, north, turn, 0.0, GroundMode::Idle);  // ten seconds at rest
  EXPECT_EQ(samples.samples().size(), 1u);
  for (; tick < 20 * 18; ++tick) samples.take(tick, north + static_cast<double>(tick), turn, 0.0, GroundMode::Tow);
  ASSERT_EQ(samples.samples().size(), 11u);
  EXPECT_EQ(samples.samples()[1].tick, 180);
  EXPECT_EQ(samples.samples()[2].tick, 198);
  EXPECT_EQ(samples.samples().back().mode, GroundMode::Tow);
  EXPECT_EQ(samples.now().tick, tick - 1);  // where it stands, between samples
}

TEST(PositionSamples, ATenHourTowIsThinned) {
  PositionSamples samples(kRate, groundPlaneAt(latitudeToken(54.3), longitudeToken(3.1)));
  const double north = latitudeToken(54.3);
  const std::int64_t ticks = 10 * 3600 * 18;
  for (std::int64_t tick = 0; tick < ticks; ++tick)
    samples.take(tick, north + static_cast<double>(tick) * 0.1, longitudeToken(3.1), 0.0, GroundMode::Tow);
  EXPECT_LE(samples.samples().size(), 20001u);
  EXPECT_GE(samples.samples().size(), 10000u);
  EXPECT_EQ(samples.samples().front().tick, 0);
}

}  // namespace
}  // namespace kavelsim
