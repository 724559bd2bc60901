// The panel page's tiles: the scenario clock in hours (ten hours is 10:00:00, never 600:00), and each
// gauge's latest moments, newest first, one per kind of moment.
#include <gtest/gtest.h>

#include "sim/browser/gauge_words.h"

namespace kavelsim {
namespace {

// Whole seconds are tick divided by rate, rounded down: 648017 / 18 is 36000.9, still 10:00:00,
// and 65000 / 18 is 3611.1, which is 1:00:11. A rate of zero or less gives 0:00:00.
TEST(GaugeWords, HoursMinutesAndSecondsOfTheScenarioClock) {
  const struct {
    std::int64_t tick;
    double rate;
    const char* text;
  } cases[] = {{0, 18, "0:00:00"},      {17, 18, "0:00:00"},      {18, 18, "0:00:01"},    {1080, 18, "0:01:00"},
               {648000, 18, "10:00:00"}, {648017, 18, "10:00:00"}, {65000, 18, "1:00:11"}, {100, 0, "0:00:00"},
               {100, -5, "0:00:00"}};
  for (const auto& one : cases) EXPECT_EQ(hoursText(one.tick, one.rate), one.text) << one.tick << " at " << one.rate;
}

TEST(GaugeWords, EachKindOfMomentKeptAndTheNewestFirst) {
  GaugeWords words(18);
  words.consume({10, "AI9", "wave", "gauges\\Kavel_cfg\\sound\\ai9.wav 8"});
  words.consume({20, "AI9", "set", "AI9_cnt = 5"});
  // Same gauge, kind and variable as the moment before, so it takes that one's place: three
  // moments leave two lines, the set of tick 30 ahead of the wave of tick 10.
  words.consume({30, "AI9", "set", "AI9_cnt = 6"});
  const std::vector<std::string> lines = words.lines("AI9");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("AI9_cnt"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("6"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("sounds: "), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("looping"), std::string::npos) << lines[1];
  EXPECT_EQ(words.lines("Pan"), std::vector<std::string>{"nothing yet"});
  // Crew has a line although no moment was consumed for it. rfind from position 0 matches only at
  // the very start.
  EXPECT_EQ(words.lines("Crew").front().rfind("phase 0", 0), 0u) << words.lines("Crew").front();
}

}  // namespace
}  // namespace kavelsim
