/*
 * Checks when an engine's failure or fire is called out and how state.warningCalloutDigits
 * remembers it. The tests set tokens and variables, run call() and compare commands() with the
 * callouts of that call alone. The digits outlast a call, so a repeat stays silent.
 */
#include <gtest/gtest.h>

#include "tests/crew/crew_fixture.h"

namespace kavel::test {
namespace {

// All of these run with the crew idle in phase 0 and both crew switches off.
using WarningCallouts = CrewTest;

TEST_F(WarningCallouts, FailureAndFireOfOneEngineInOneCall) {
  token(token::kEngine2Failed, 1);
  set(var::kFire2, 2);
  call();
  EXPECT_EQ(commands(), (std::vector<std::string>{crewRecording("bi_fail2"), crewRecording("bi_fire2")}));
  // Engine 1 counts in hundreds, 2 in tens, 3 in ones; a failure adds 1 and a fire 2, so here 10 +
  // 20 = 30.
  EXPECT_EQ(state.warningCalloutDigits, 30);
  call();
  EXPECT_TRUE(commands().empty());
}

TEST_F(WarningCallouts, TwoFireVariablesGiveOneCallout) {
  set(var::kFire3, 2);
  set(var::kFireEng3, 2);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_fire3")});
  EXPECT_EQ(state.warningCalloutDigits, 2);
}

TEST_F(WarningCallouts, FireFirstBlocksTheFailureForGood) {
  set(var::kFireEng1, 3);
  call();
  EXPECT_EQ(commands(), std::vector<std::string>{crewRecording("bi_fire1")});
  // Digit 2 already silences the failure, and clearing the fire variable does not take it back.
  token(token::kEngine1Failed, 1);
  set(var::kFireEng1, 0);
  for (int i = 0; i < 3; ++i) {
    call();
    EXPECT_TRUE(commands().empty());
  }
  EXPECT_EQ(state.warningCalloutDigits, 200);
}

TEST_F(WarningCallouts, OnlyExactlyOneIsAFailureAndAboveOneAFire) {
  token(token::kEngine1Failed, 0.5);
  token(token::kEngine2Failed, 2);
  token(token::kEngine3Failed, 0.999);
  set(var::kFire1, 1);
  set(var::kFireEng2, 1.9);
  set(var::kFire3, -5);
  // 1.9 is not yet a fire; 2 is, in the other tests.
  call();
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(state.warningCalloutDigits, 0);
}

TEST_F(WarningCallouts, AllEnginesFailTogetherThenBurn) {
  for (std::uint32_t id : {token::kEngine1Failed, token::kEngine2Failed, token::kEngine3Failed}) token(id, 1);
  call();
  EXPECT_EQ(commands(), (std::vector<std::string>{crewRecording("bi_fail1"), crewRecording("bi_fail2"),
                                                  crewRecording("bi_fail3")}));
  EXPECT_EQ(state.warningCalloutDigits, 111);
  set(var::kFireEng1, 2);
  set(var::kFire2, 2);
  set(var::kFireEng3, 2);
  call();
  // The fire set through kFire2 comes before those set through kFireEng1 and kFireEng3, so the
  // order is not by engine.
  EXPECT_EQ(commands(), (std::vector<std::string>{crewRecording("bi_fire2"), crewRecording("bi_fire1"),
                                                  crewRecording("bi_fire3")}));
  EXPECT_EQ(state.warningCalloutDigits, 333);
  call();
  EXPECT_TRUE(commands().empty());
}

}  // namespace
}  // namespace kavel::test
