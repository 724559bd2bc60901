// The pushback with numbers no scenario reaches in a run: straight lengths at the ends of 32 bits, a
// tick count at its largest, and heading tokens that are not numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/random.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_folder.h"
#include "tug/tug_state.h"

namespace kavel::tug {
namespace {

using test::Effect;
using test::FakeHost;

constexpr std::uint32_t kPushBackKey = 66483;
constexpr std::uint32_t kHeadingKey = 66498;
constexpr std::uint32_t kHeadingToken = 86;
constexpr std::uint32_t kParkingBrakeToken = 323;

class Pushback : public ::testing::Test {
 protected:
  void SetUp() override {
    host.createPanelVariables();
    tugState() = {};
    groundCrewState() = {};
    resetRandomSequenceForTests();
  }
  void calls(int count) {
    for (int i = 0; i < count; ++i) tugGaugeTick();
  }
  std::vector<double> keyValues(std::uint32_t id) const {
    std::vector<double> values;
    for (const Effect& e : host.effectsOf(Effect::Key))
      if (e.id == id) values.push_back(e.value);
    return values;
  }
  test::TempFolder folder;  // no route files
  FakeHost host;
};

TEST_F(Pushback, StraightLengthsAtTheEndsOf32BitsDoNotOverflow) {
  TugControl& control = tugState().control;
  // The largest length: 10 × N + 1100 is far beyond any tick, so the push goes on.
  tugState().route.straightLength = std::numeric_limits<std::int32_t>::max();
  control = {kMoving, 0, kLeverBack, kSteerCentre, 0.0f};
  calls(3000);
  EXPECT_TRUE(keyValues(kPushBackKey).empty());
  EXPECT_EQ(control.tugPhase, kMoving);

  // A negative length: no turn, and the push ends after 10 × N + 1100 = 1090.
  tugState().route.straightLength = -1;
  control = {kMoving, 0, kLeverBack, kSteerLeft, 0.0f};
  calls(1090);
  EXPECT_TRUE(keyValues(kPushBackKey).empty());
  calls(1);
  EXPECT_EQ(keyValues(kPushBackKey).size(), 1u);
  EXPECT_EQ(control.tugPhase, kStopping);

  // The smallest: 11 × N is below every tick, so a forward tow never counts.
  tugState().route.straightLength = std::numeric_limits<std::int32_t>::min();
  control = {kMoving, 0, kLeverForward, kSteerCentre, 0.0f};
  calls(10);
  EXPECT_EQ(control.tugTick, 0);
}

TEST_F(Pushback, TheStartingTickStopsAtItsLargestWhileTheBrakeStaysSet) {
  host.setToken(kParkingBrakeToken, 32767.0);
  TugControl& control = tugState().control;
  control = {kStarting, std::numeric_limits<std::int32_t>::max() - 1, kLeverBack, kSteerCentre, 0.0f};
  calls(3);
  EXPECT_EQ(control.tugTick, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(control.tugPhase, kStarting);
  host.setToken(kParkingBrakeToken, 31999.0);
  calls(1);
  EXPECT_EQ(control.tugPhase, kMoving);
  EXPECT_EQ(keyValues(kPushBackKey).size(), 1u);
}

TEST_F(Pushback, HeadingTokensThatAreNoNumberSendADefinedOrder) {
  struct Case {
    double heading;
    double sent;
  };
  const Case cases[] = {{std::nan(""), 0.0},
                        {std::numeric_limits<double>::infinity(), 4294967295.0},
                        {-std::numeric_limits<double>::infinity(), 0.0},
                        {1e12, 4294967295.0}};  // 1e13 tenths: beyond 64 bits too
  for (const Case& c : cases) {
    host.clearEffects();
    host.setToken(kHeadingToken, c.heading);
    tugGaugeSelectForward();
    ASSERT_EQ(keyValues(kHeadingKey).size(), 1u) << c.heading;
    EXPECT_EQ(keyValues(kHeadingKey)[0], c.sent) << c.heading;
  }
}

}  // namespace
}  // namespace kavel::tug
