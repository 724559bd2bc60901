/*
 * Checks how the hours a cockpit stood parked are worked out from a saved stamp and the UTC clock,
 * and how loading the cockpit state turns them into drift. The first tests hand clocks and stamps
 * straight to the conversion functions. The later ones run loadCockpitState against a fake host
 * and read back variable values and key events. The direction of each drift comes from the
 * module's shared random sequence, so that sequence must stand at a known position before a load.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/random.h"
#include "persistence/hour_stamp.h"
#include "tests/persistence/state_fixture.h"

namespace kavel {
namespace {

using test::Effect;
using test::StateTest;
using test::utc;

TEST(ParkedHours, RealWholeHoursBetweenStampsThatNameAnHour) {
  struct Case {
    platform::UtcTime now;
    // Decimal digits YYYYMMDDHH: 2006060612 is 6 June 2006, 12:00 to 12:59 UTC.
    std::int32_t saved;
    std::int64_t hours;
  };
  // Minutes do not count: 12:59 against a stamp of hour 09 gives 3, not 4.
  const Case cases[] = {
      {utc(2006, 6, 6, 12, 40), 2006060612, 0},
      {utc(2006, 6, 6, 12, 59), 2006060609, 3},
      {utc(2006, 6, 6, 8), 2006060522, 10},      // overnight: not 86
      {utc(2006, 7, 1, 0), 2006063023, 1},       // month end: not 7077
      {utc(2007, 1, 1, 0), 2006123123, 1},       // year end
      {utc(2008, 3, 1, 0), 2008022900, 24},      // 2008 is a leap year
      {utc(2000, 3, 1, 0), 2000022900, 24},      // so is 2000
      {utc(2100, 3, 1, 0), 2100022823, 1},       // 2100 is not
      {utc(2006, 6, 6, 12), 1970010100, 319332}, // since 1 January 1970
      {utc(2006, 6, 6, 12), 2006060615, -3},     // a clock before the save
  };
  for (const Case& c : cases) EXPECT_EQ(parkedHours(c.now, c.saved), c.hours) << c.saved;
}

TEST(ParkedHours, TheCodedDifferenceIn64BitsWhereAStampNamesNoHour) {
  struct Case {
    platform::UtcTime now;
    std::int32_t saved;
    std::int64_t hours;
  };
  // One side that names no hour is enough to fall back to plain subtraction of the codes. In the
  // last row it is the clock: month 0 gives 2006000612 - 2006060612 = -60000.
  const Case cases[] = {
      {utc(2006, 6, 6, 12), 0, 2006060612},                        // first start
      {utc(2006, 6, 6, 12), -2147483647 - 1, 4153544260},          // would overflow 32 bits
      {utc(2006, 6, 6, 12), 2147483647, 2006060612 - 2147483647},  // month 48
      {utc(2006, 6, 6, 12), 2007022912, 2006060612 - 2007022912},  // 29 February 2007
      {utc(2006, 6, 6, 12), 2006063100, 2006060612 - 2006063100},  // 31 June
      {utc(2006, 6, 6, 12), 2006060624, -12},                      // hour 24
      {utc(2006, 6, 6, 12), 2006130112, 2006060612 - 2006130112},  // month 13
      {utc(2006, 0, 6, 12), 2006060612, 2006000612 - 2006060612},  // a host clock that is no date
  };
  for (const Case& c : cases) EXPECT_EQ(parkedHours(c.now, c.saved), c.hours) << c.saved;
}

TEST(HourStamp, CodesTheUtcDateAndHourAndSaturatesForTheFile) {
  EXPECT_EQ(hourStampToSave(utc(2006, 6, 6, 12, 40)), 2006060612);
  EXPECT_EQ(hourStampToSave(utc(2147, 12, 31, 23)), 2147123123);
  EXPECT_EQ(hourStampToSave(utc(2148, 1, 1, 0)), 2147483647);  // 2148010100 saturates
  // The code itself is 64 bits wide and keeps all its digits; only the value for the file is cut
  // to the 32-bit maximum.
  EXPECT_EQ(codedHourStamp(utc(65535, 12, 31, 23)), 65535123123);
  EXPECT_EQ(hourStampToSave(utc(65535, 12, 31, 23)), 2147483647);
  EXPECT_EQ(decodeHourStamp(1970010100), 0);
  EXPECT_EQ(decodeHourStamp(-2006060612), std::nullopt);
}

struct DriftCase {
  const char* name;
  const char* file;  // the [Panel] values and [System] stamp
  platform::UtcTime clock;
  // Four skipped draws give down, down, up: over 20 hours 5 becomes 3, -5 becomes -7, and 350 + 20
  // is held at 360.
  int skippedDraws;  // to reach signs other than a fresh start's up, up, down
  double arretir1;
  double arretir2;
  double heading;
};

TEST_F(StateTest, ParkedTimeMovesTheThreeInstrumentsWithinTheirLimits) {
  // The compass moves one unit per hour, so 26 hours take 100 to 74. Fallback differences are so
  // large that only their sign matters: no stamp gives a positive one and the limits 90, 90, -360,
  // while 2006133012 gives -72400 and the opposite limits. The stamp -2147483648 must stay
  // positive too, which a 32-bit subtraction would not manage.
  const DriftCase cases[] = {
      {"same hour: only the clamps act", "AGB1=120\nAGB2=-100\nGMK_p=-400\n[System]\nTime=2006060612\n",
       utc(2006, 6, 6, 12, 40), 0, 90, -90, -360},
      {"three hours", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2006060609\n", utc(2006, 6, 6, 12, 40), 0, 5, -5,
       97},
      {"overnight, ten hours", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2006060522\n", utc(2006, 6, 6, 8, 10), 0,
       6, -4, 90},
      {"over midnight at the month's end, one hour", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2006063023\n",
       utc(2006, 7, 1, 0, 30), 0, 5, -5, 99},
      {"over a leap day, 26 hours", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2008022823\n",
       utc(2008, 3, 1, 1, 0), 0, 7, -2, 74},
      {"no saved stamp: to the limits", "AGB1=5\nAGB2=-5\nGMK_p=100\n", utc(2006, 6, 6, 12, 40), 0, 90, 90, -360},
      {"a clock before the saved stamp", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2006060615\n",
       utc(2006, 6, 6, 12, 40), 0, 5, -5, 103},
      {"a saved stamp of -2147483648", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=-2147483648\n",
       utc(2006, 6, 6, 12, 40), 0, 90, 90, -360},
      {"a saved stamp that is no date", "AGB1=5\nAGB2=-5\nGMK_p=100\n[System]\nTime=2006133012\n",
       utc(2006, 6, 6, 12, 40), 0, -90, -90, 360},
      {"a clamp downward at a fresh start", "AGB1=5\nAGB2=-5\nGMK_p=-350\n[System]\nTime=2006060516\n",
       utc(2006, 6, 6, 12, 40), 0, 7, -3, -360},
      {"an even draw for the compass", "AGB1=5\nAGB2=-5\nGMK_p=350\n[System]\nTime=2006060516\n",
       utc(2006, 6, 6, 12, 40), 4, 3, -7, 360},
  };
  std::vector<std::uint32_t> parkedEvents;
  // Eight ids, each expected twice in a row, make 16 events.
  for (std::uint32_t id = 65906; id <= 65913; ++id) parkedEvents.insert(parkedEvents.end(), {id, id});

  for (const DriftCase& c : cases) {
    writeStateFile(std::string("[Panel]\n") + c.file);
    host.setClock(c.clock);
    // One host serves all the cases, so the key events of the previous load must go before this
    // one's are counted.
    host.clearEffects();
    resetRandomSequenceForTests();
    skipDraws(c.skippedDraws);
    loadCockpitState();
    EXPECT_EQ(host.value(var::kArretir1), c.arretir1) << c.name;
    EXPECT_EQ(host.value(var::kArretir2), c.arretir2) << c.name;
    EXPECT_EQ(host.value(var::kGMKp), c.heading) << c.name;
    EXPECT_EQ(host.value(var::kGMKp2), -c.heading) << c.name;
    const std::vector<std::uint32_t> keys = host.keyIds();
    // Two other events come first, then the 16 parked ones. This has to be an ASSERT, because
    // begin() + 2 below needs at least two elements.
    ASSERT_EQ(keys.size(), 18u) << c.name;
    EXPECT_EQ(std::vector<std::uint32_t>(keys.begin() + 2, keys.end()), parkedEvents) << c.name;
    // The load took exactly three draws.
    const std::int32_t next = drawRandom();
    // Replays the sequence from its start, past the skipped draws and three more, to find the draw
    // that must come next.
    resetRandomSequenceForTests();
    skipDraws(c.skippedDraws + 3);
    EXPECT_EQ(next, drawRandom()) << c.name;
  }
}

TEST_F(StateTest, AFreshStartLeavesTheFourthDrawToTheGauges) {
  loadCockpitState();
  // A fixed number pins the sequence itself, which the replay above cannot do because it compares
  // the sequence with itself.
  EXPECT_EQ(drawRandom(), 17515);
}

TEST(ParkedTime, AMissingCompassRepeaterIsLookedUpAndLeftAlone) {
  test::TempFolder folder;
  test::FakeHost host;  // no panel variables: "GMK_p2" was never created
  // Without the fixture nothing else rewinds the sequence. From its start the compass drifts
  // downward, which is why -360 and not 360 is expected below.
  resetRandomSequenceForTests();
  loadCockpitState();
  EXPECT_FALSE(host.exists(var::kGMKp2));
  EXPECT_EQ(host.value(var::kGMKp), -360.0);
}

}  // namespace
}  // namespace kavel
