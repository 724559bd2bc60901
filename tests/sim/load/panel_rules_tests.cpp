// The host's rules for pictures, clicks, ramps and service ids.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sim/host/simulation.h"
#include "sim/load/panel_rules.h"

namespace kavelsim {
namespace {

// A fraction is dropped, so 1.9 gives image 1, and whatever lies past the last image is held at
// it: 7.0 of 3 gives 2. Infinity and 1e300 fit no integer type, so the limits must be applied
// before the conversion, which would otherwise be undefined. With no images at all the answer is
// still 0.
TEST(SelectImage, TruncatesClampsAndNaNSelectsTheFirst) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double result;
    std::uint32_t images;
    std::uint32_t image;
  } cases[] = {
      {0.0, 3, 0},  {1.0, 3, 1},  {2.0, 3, 2},  {1.9, 3, 1},  {2.999, 3, 2}, {3.0, 3, 2}, {7.0, 3, 2},
      {-0.5, 3, 0}, {-3.0, 3, 0}, {nan, 3, 0},  {inf, 3, 2},  {-inf, 3, 0},  {1e300, 3, 2}, {0.0, 1, 0},
      {5.0, 1, 0},  {5.0, 0, 0},  {4.0, 5, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(selectImage(c.result, c.images), c.image) << c.result << " of " << c.images;
}

// Only the kind and the rectangle differ between the records of the table; the other fields are
// the same filler in each.
MouseArea box(std::uint32_t kind, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return MouseArea{kind, left, top, right, bottom, KAVEL_CURSOR_HAND, 0, KAVEL_MOUSE_LEFT_SINGLE, 0, nullptr, 0};
}

// The area number counts child records from 1 across all parents, and 0 means no hit: the child at
// index 6 is area 4. The first parent's all-zero rectangle does not limit its children, while the
// second's does, so 200,120 misses although its child spans 1000 by 1000.
TEST(HitTest, FirstChildWinsLeftTopInclusiveRightBottomExclusive) {
  const MouseArea areas[] = {
      box(KAVEL_MOUSE_PARENT, 0, 0, 0, 0),         box(KAVEL_MOUSE_CHILD, 15, 0, 45, 32),
      box(KAVEL_MOUSE_CHILD, 15, 32, 45, 54),      box(KAVEL_MOUSE_CHILD, 10, 10, 50, 50),
      box(KAVEL_MOUSE_PARENT_END, 0, 0, 0, 0),     box(KAVEL_MOUSE_PARENT, 100, 100, 200, 150),
      box(KAVEL_MOUSE_CHILD, 0, 0, 1000, 1000),    box(KAVEL_MOUSE_PARENT_END, 0, 0, 0, 0),
      box(KAVEL_MOUSE_LIST_END, 0, 0, 0, 0),       box(KAVEL_MOUSE_CHILD, 0, 0, 1000, 1000),  // after the end
  };
  const struct {
    std::int32_t x, y;
    std::uint32_t area;
  } cases[] = {
      {15, 0, 1},   {44, 31, 1},  {45, 10, 3},  {15, 32, 2},  {30, 31, 1}, {14, 10, 3}, {12, 60, 0},
      {-1, 0, 0},   {100, 100, 4}, {199, 149, 4}, {200, 120, 0}, {150, 150, 0}, {500, 500, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(hitTest(areas, c.x, c.y).area, c.area) << c.x << "," << c.y;
  // The record points into the caller's own list, not at a copy.
  EXPECT_EQ(hitTest(areas, 30, 10).record, &areas[1]);
  EXPECT_EQ(hitTest(nullptr, 0, 0).area, 0u);
}

TEST(Ramp, InDoubleAndExactAtTheEnd) {
  Action ramp;
  ramp.ticks = TickRange{200, 2200};
  ramp.value = 0;
  ramp.to = 3000;
  EXPECT_EQ(rampValue(ramp, 200), 0.0);
  EXPECT_EQ(rampValue(ramp, 201), 1.5);
  EXPECT_EQ(rampValue(ramp, 1200), 1500.0);
  EXPECT_EQ(rampValue(ramp, 2200), 3000.0);
  ramp.ticks = TickRange{0, 3};
  ramp.value = 0.1;
  ramp.to = 0.7;
  // The expected value multiplies before it divides, as another order could round differently and
  // fail the exact comparison.
  EXPECT_EQ(rampValue(ramp, 1), 0.1 + (0.7 - 0.1) * 1.0 / 3.0);
  EXPECT_EQ(rampValue(ramp, 3), 0.7);
  // A ramp of no length would divide by zero; it gives its target.
  ramp.ticks = TickRange{5, 5};
  EXPECT_EQ(rampValue(ramp, 5), 0.7);
}

TEST(ServiceId, ChangesFromTickToTick) {
  for (std::int64_t tick = 0; tick < 100; ++tick) EXPECT_NE(serviceIdAt(tick), serviceIdAt(tick + 1));
  EXPECT_EQ(serviceIdAt(kMaxRunTicks), static_cast<std::int32_t>(kMaxRunTicks % 20));
}

}  // namespace
}  // namespace kavelsim
