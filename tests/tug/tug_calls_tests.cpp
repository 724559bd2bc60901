// kavelsim's table of the tug's calls of the mechanic (the recordings' words and docs/crew-flow.md are
// made from it) against the tug: the brake call and the push call come that many calls after the click
// on the lever, from the random start of its count, and the brake call of its stop after the lever to
// neutral.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "module/gauge_logic.h"
#include "module/ground_crew_state.h"
#include "module/random.h"
#include "sim/interface/crew_flow.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_folder.h"
#include "tug/tug_state.h"

namespace kavel::tug {
namespace {

using kavelsim::flow::kTugCalls;
using test::Effect;

constexpr std::uint32_t kParkingBrakeToken = 323;
constexpr char kBrakeCall[] = "play gauges\\Kavel_cfg\\crew\\gnd_pboff.wav";
constexpr char kPushCall[] = "play gauges\\Kavel_cfg\\crew\\gnd_pbon.wav";

class TugCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    host.createPanelVariables();
    tugState() = {};
    groundCrewState() = {};
    resetRandomSequenceForTests();
  }
  // The calls until `command` plays (0: the next call, at first the one of the click's own round), or -1.
  int callsUntil(const char* command, int most) {
    for (int call = 0; call < most; ++call) {
      host.clearEffects();
      tugGaugeTick();
      for (const Effect& effect : host.effectsOf(Effect::Command))
        if (effect.text == command) return call;
    }
    return -1;
  }
  test::TempFolder folder;  // no route files
  test::FakeHost host;
};

TEST_F(TugCalls, TheMechanicsCallsComeAsTheTableCountsThem) {
  host.setToken(kParkingBrakeToken, 0.0);  // released: the brake call is made
  // The click's own draw, the first of the sequence.
  const std::int32_t delay = drawRandom() % kTugCalls.startDelaySpread;
  resetRandomSequenceForTests();
  tugGaugeSelectBack();
  EXPECT_EQ(tugState().control.tugTick, -delay);
  EXPECT_EQ(callsUntil(kBrakeCall, 10000), delay + kTugCalls.brakeCallAt - 1);
  EXPECT_EQ(callsUntil(kPushCall, 10000), kTugCalls.pushCallAt - kTugCalls.brakeCallAt - 1);  // counted on from the brake call
  // The ends of the range, the count set as a click with such a draw sets it.
  for (const std::int32_t start : {0, kTugCalls.startDelaySpread - 1}) {
    SCOPED_TRACE(start);
    tugState() = {};
    tugGaugeSelectBack();
    tugState().control.tugTick = -start;
    EXPECT_EQ(callsUntil(kBrakeCall, 10000), start + kTugCalls.brakeCallAt - 1);
    EXPECT_EQ(callsUntil(kPushCall, 10000), kTugCalls.pushCallAt - kTugCalls.brakeCallAt - 1);  // counted on from the brake call
  }
}

TEST_F(TugCalls, TheBrakeCallOfTheStopComesAsTheTableCountsIt) {
  tugGaugeSelectBack();
  tugGaugeSelectNeutral();
  EXPECT_EQ(callsUntil(kBrakeCall, 10000), kTugCalls.stopBrakeCallAt - 1);
}

}  // namespace
}  // namespace kavel::tug
