/*
 * Checks what the crew says and does in the landing phase: the height and decision callouts, the
 * takeoff power callout, the go-around and the change to after landing. The tests set the tokens,
 * make a gauge call and compare the recordings, effects or phase it leaves. The crew's state
 * carries over between calls, so the order of the values matters: a height already called is not
 * called again on the way down.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

class ApproachCallouts : public CrewTest {
 protected:
  ApproachCallouts() {
    atPhase(crew::kLanding);
    token(token::kAirspeed, 140);
    token(token::kGearPosition, 16383);
    token(token::kMainPower, 1);
  }
  // Descends from `from` to `to` by 0.5 per call and returns the crew's recordings, in order.
  std::vector<std::string> descend(double from, double to) {
    std::vector<std::string> heard;
    // Halves are exact in binary, so the loop meets every whole height and ends on `to` itself:
    // 400 down to 0 makes 801 calls.
    for (double height = from; height >= to; height -= 0.5) {
      token(token::kHeight, height);
      call();
      // The next call() clears the effects, so the recordings have to be gathered here.
      for (const std::string& recording : commands()) heard.push_back(recording);
    }
    return heard;
  }
};

std::vector<std::string> recordings(std::initializer_list<const char*> files) {
  std::vector<std::string> out;
  for (const char* file : files) out.push_back(crewRecording(file));
  return out;
}

TEST_F(ApproachCallouts, DecisionHeightZeroGivesEveryCallout) {
  EXPECT_EQ(descend(400, 0), recordings({"bi_70", "bi_60", "bi_50", "bi_40", "cr_decision", "bi_30", "bi_20",
                                         "bi_15", "bi_10", "bi_vpr", "bi_5"}));
  // One step for each of the heights 70, 60, 50, 40, 30, 20, 15, 10 and 5; cr_decision and bi_vpr
  // do not count.
  EXPECT_EQ(state.crewStep, 9);
}

TEST_F(ApproachCallouts, TheHeightOfTheDecisionIsNotCalled) {
  token(token::kDecisionHeight, 60);
  EXPECT_EQ(descend(400, 0), recordings({"cr_decision", "bi_70", "bi_vpr", "bi_50", "bi_40", "bi_30", "bi_20",
                                         "bi_15", "bi_10", "bi_5"}));
}

TEST_F(ApproachCallouts, EnteredAtTwentyFiveEverythingAboveComesAtOnce) {
  token(token::kHeight, 25);
  call();
  // In the slow descent cr_decision came after bi_40; when all fall due in one call it goes ahead
  // of the heights.
  EXPECT_EQ(commands(), recordings({"cr_decision", "bi_70", "bi_60", "bi_50", "bi_40", "bi_30"}));
  EXPECT_EQ(state.crewStep, 5);
}

TEST_F(ApproachCallouts, ExactlySeventyIsNotBelow) {
  token(token::kHeight, 70);
  call();
  EXPECT_TRUE(commands().empty());
  token(token::kHeight, 69.99);
  call();
  EXPECT_EQ(commands(), recordings({"bi_70"}));
}

TEST_F(ApproachCallouts, TakeoffPowerNeedsRtuAtZeroAndRearmsBelowNinety) {
  token(token::kHeight, 500);
  token(token::kDecisionHeight, 0);
  // The rows share one state and must stay in order: 93 is silent because 91 did not rearm the
  // callout, while 89.9 does, so 92.5 is called.
  const std::tuple<double, double, bool> steps[] = {
      {95, 1, false}, {95, 0, true}, {91, 0, false}, {93, 0, false}, {89.9, 0, false}, {92.5, 0, true},
  };
  for (const auto& [engine, rtu, callout] : steps) {
    token(token::kEngine2Speed, engine);
    set(var::kRTU, rtu);
    call();
    EXPECT_EQ(commands(), callout ? recordings({"bi_engto"}) : std::vector<std::string>{}) << engine << " " << rtu;
  }
  EXPECT_EQ(state.takeoffPowerAnnounced, 1);
}

TEST_F(ApproachCallouts, GoAroundAfterTheDecisionCalloutWithTheLandingTestInTheSameCall) {
  set(var::kVirtCrewBI, 1);
  set(var::kFarySvetL, 2);  // the landing lights are out already
  set(var::kFarySvetR, 2);
  token(token::kDecisionHeight, 200);
  token(token::kHeight, 220);
  call();
  EXPECT_EQ(commands(), recordings({"cr_decision"}));
  EXPECT_EQ(state.crewPhase, crew::kLanding);  // 220 is not above 220
  token(token::kHeight, 221);
  call();
  EXPECT_EQ(actions(), (std::vector<Effect>{key(66060), key(kFollowUpKey), write(var::kFaryVyp, 0), key(66079),
                                           key(65595)}));
  EXPECT_EQ(state.crewPhase, crew::kDescent);
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
  // The go-around leaves the stage at 1, so at 221 its condition still holds when the phase is put
  // back to landing below.
  EXPECT_EQ(state.decisionCalloutStage, 1);

  // With the speed already below 10 the crew still lands in that call.
  atPhase(crew::kLanding);
  token(token::kAirspeed, 9);
  call();
  EXPECT_EQ(state.crewPhase, crew::kAfterLanding);
  EXPECT_EQ(state.crewStep, crew::kAnnouncementPending);
}

TEST_F(ApproachCallouts, NoGoAroundWithoutTheDecisionCallout) {
  token(token::kDecisionHeight, 0);
  token(token::kHeight, 500);
  call();
  EXPECT_EQ(state.crewPhase, crew::kLanding);
  EXPECT_TRUE(commands().empty());
}

TEST_F(ApproachCallouts, LandingRunsTheAfterLandingSetOnce) {
  set(var::kVirtCrewBI, 1);
  token(token::kHeight, 0);
  token(token::kAirspeed, 7);
  token(token::kFlapsAngle, 36);
  state.announcedFlaps = 35;
  // Step 9 is where a full descent ends, so height 0 brings no late height callouts into this
  // call.
  state.crewStep = 9;
  state.decisionCalloutStage = 2;
  set(var::kFarySvetL, 1);
  set(var::kFarySvetR, 1);
  call();
  EXPECT_EQ(state.crewPhase, crew::kAfterLanding);
  int flapsUp = 0;
  for (std::uint32_t id : host.keyIds()) flapsUp += id == 65595 ? 1 : 0;
  EXPECT_EQ(flapsUp, 1);  // one pass of the after-landing set, not two
}

}  // namespace
}  // namespace kavel::test
