#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cabin/announcement_delays.h"
#include "cabin/recordings.h"
#include "cabin/stewardess_state.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/random.h"
#include "sim/interface/crew_flow.h"
#include "tests/support/fake_host.h"

namespace kavel::cabin {
namespace {

using test::Effect;
using test::FakeHost;

constexpr std::uint32_t kSeatBeltSignToggle = 66389;
constexpr std::int32_t kFirstDraw = 16838;  // the sequence's first draw; the next one in every test below

// The panel around the stewardess: every name exists, as the state loader and the other gauges make
// them, all at 0; each tick returns only the effects of that one call.
class Stewardess : public ::testing::Test {
 protected:
  void SetUp() override {
    host.createPanelVariables();
    host.create(var::kNoSmoking);
    host.create(var::kSPU2Sel);
    host.create(var::kSeatBeltsCrew);
    stewardessState() = {};
    resetRandomSequenceForTests();
  }

  // What a switch or another gauge of the panel does.
  void panel(const char* name, double value) {
    host.services.setNamedVariableValue(host.services.checkNamedVariable(name), value);
  }

  void enter(std::int32_t phase, std::int32_t countdown = kCountdownIdle) {
    stewardessState() = {phase, countdown};
  }

  std::vector<Effect> tick() {
    host.clearEffects();
    stewardessGaugeTick();
    return host.effects();
  }

  static Effect command(const char* text) { return {Effect::Command, 0, 0.0, text}; }
  static Effect set(const char* name, double value) { return {Effect::Set, 0, value, name}; }
  static Effect key(std::uint32_t id) { return {Effect::Key, id, 0.0, {}}; }

  FakeHost host;
};

TEST(AnnouncementDelays, ShortAndLongFromOneDraw) {
  struct Case {
    std::int32_t draw, shortCalls, longCalls;
  };
  const Case cases[] = {
      {0, 1000, 2000},    {3999, 4999, 5999}, {4000, 1000, 6000}, {4999, 1999, 6999},
      {5000, 2000, 2000}, {16838, 1838, 3838}, {17515, 2515, 4515}, {kRandomMax, 1767, 4767},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortDelay(c.draw), c.shortCalls) << c.draw;
    EXPECT_EQ(longDelay(c.draw), c.longCalls) << c.draw;
  }
}

// One call of the reply service, from a waiting phase in which nothing else can happen.
TEST_F(Stewardess, RepliesByCallAndPhaseAndAlwaysClearsAtTheCabinSelector) {
  struct Case {
    double selector;
    std::int32_t phase;
    double call;
    const char* reply;  // null: no reply
    bool cleared;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {2, kAtGate, 1, recording::kReplyReady, true},
      {2, kBoarding, 2, nullptr, true},  // no passengers yet: too hot, too cold go unanswered
      {2, kBoardingDue, 3, nullptr, true},
      {2, kAtGate, 2, nullptr, true},
      {2, kHelloDue, 2, recording::kReplyHot, true},
      {2, kArrived, 3, recording::kReplyCold, true},
      {2, kAtGate, 4, recording::kReplyWarn, true},
      {2, kSeatBeltsOn, 1, recording::kReplyReady, true},
      {2, kCruise, 0, nullptr, true},  // written on every call, also when nothing is pending
      {2, kCruise, 5, nullptr, true},
      {2, kCruise, -1, nullptr, true},
      {2, kCruise, nan, nullptr, true},
      {2, kCruise, 1.9, recording::kReplyReady, true},  // whole numbers by truncation
      {2, kCruise, 0.9, nullptr, true},
      {2.7, kCruise, 4, recording::kReplyWarn, true},
      {1, kCruise, 1, nullptr, false},  // any other selector position: neither read nor changed
      {1.9, kCruise, 4, nullptr, false},
      {3, kCruise, 4, nullptr, false},
      {0, kAtGate, 1, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << c.selector << " phase " << c.phase << " call " << c.call);
    enter(c.phase);
    panel(var::kSPU2Sel, c.selector);
    panel(var::kStewardessCall, c.call);
    std::vector<Effect> want;
    if (c.reply != nullptr) want.push_back(command(c.reply));
    if (c.cleared) want.push_back(set(var::kStewardessCall, 0.0));
    EXPECT_EQ(tick(), want);
    if (!c.cleared) {
      EXPECT_EQ(host.value(var::kStewardessCall), c.call);
    }
  }
}

TEST_F(Stewardess, CallWaitsForTheSelectorAndIsAnsweredOnce) {
  enter(kCruise);
  panel(var::kStewardessCall, 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tick().empty());
  panel(var::kSPU2Sel, 2);
  EXPECT_EQ(tick(), (std::vector{command(recording::kReplyHot), set(var::kStewardessCall, 0.0)}));
  EXPECT_EQ(tick(), (std::vector{set(var::kStewardessCall, 0.0)}));
}

// Her own call before taxi comes after the reply service of that call, so it is heard on the next.
TEST_F(Stewardess, OwnCallBeforeTaxiIsAnsweredOnTheNextCall) {
  enter(kBoarding);
  panel(var::kSPU2Sel, 2);
  host.setToken(token::kGroundSpeed, 11);
  host.setToken(token::kSeatBeltSign, 1);
  EXPECT_EQ(tick(), (std::vector{set(var::kStewardessCall, 0.0), key(kSeatBeltSignToggle),
                                 set(var::kStewardessCall, 1.0)}));
  EXPECT_EQ(stewardessState().phase, kHelloDue);
  EXPECT_EQ(tick(), (std::vector{command(recording::kReplyReady), set(var::kStewardessCall, 0.0)}));
}

struct Transition {
  std::int32_t phase;
  const char* name;  // a named variable the panel sets, or null
  double value;
  std::uint32_t tokenId;  // a token the simulator sets, or 0
  double tokenValue;
  std::int32_t nextPhase;
  std::int32_t countdown;  // after the call: the loaded delay already counted once
};

// One call of the phase conditions, with the cockpit otherwise at 0 and the selector away from the cabin.
TEST_F(Stewardess, PhaseConditionsOneCall) {
  const std::int32_t shortLoaded = shortDelay(kFirstDraw) - 1;
  const std::int32_t idle = kCountdownIdle;
  const Transition cases[] = {
      {kAtGate, var::kNoSmoking, 1, 0, 0, kBoardingDue, shortLoaded},
      {kAtGate, var::kNoSmoking, 1.9, 0, 0, kBoardingDue, shortLoaded},
      {kAtGate, var::kNoSmoking, 2, 0, 0, kAtGate, idle},
      {kAtGate, nullptr, 0, 0, 0, kAtGate, idle},
      {kBoarding, nullptr, 0, token::kGroundSpeed, 10, kBoarding, idle},
      {kBoarding, nullptr, 0, token::kGroundSpeed, 10.001, kHelloDue, shortLoaded},
      {kBeforeTakeoff, nullptr, 0, token::kAirspeed, 3, kBeforeTakeoff, idle},
      {kBeforeTakeoff, nullptr, 0, token::kAirspeed, 3.5, kTakeoffDue, shortLoaded},
      {kDeparture, nullptr, 0, token::kHeight, 1500, kDeparture, idle},
      {kDeparture, nullptr, 0, token::kHeight, 1500.5, kInfoDue, longDelay(kFirstDraw) - 1},
      {kClimb, var::kSeatBeltsCabin, 1, 0, 0, kClimb, idle},
      {kClimb, var::kSeatBeltsCabin, 0.5, 0, 0, kFlightLevelDue, shortLoaded},
      {kCruise, var::kSeatBeltsCabin, 0, 0, 0, kCruise, idle},
      {kCruise, var::kSeatBeltsCabin, 1, 0, 0, kSeatBeltsDue, shortLoaded},
      {kCruise, var::kSeatBeltsCrew, 1, 0, 0, kCruise, idle},  // the crew's sign is another name
      {kSeatBeltsOn, var::kSeatBeltsCabin, 0, token::kAirspeed, 10, kCruise, idle},
      {kSeatBeltsOn, var::kSeatBeltsCabin, 1, token::kAirspeed, 42, kSeatBeltsOn, idle},
      {kSeatBeltsOn, var::kSeatBeltsCabin, 1, token::kAirspeed, 41.9, kLandingDue, shortLoaded},
      {kRollout, nullptr, 0, token::kGroundSpeed, 14, kRollout, idle},
      {kRollout, nullptr, 0, token::kGroundSpeed, 13.9, kArrivalDue, shortLoaded},
      {kRollout, nullptr, 0, token::kSeatBeltSign, 1, kRollout, idle},  // token 624 reads 0 here
      {kArrived, var::kNoSmoking, 1, 0, 0, kArrived, idle},
      {kArrived, var::kNoSmoking, 0.7, 0, 0, kAtGate, idle},
  };
  for (const Transition& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " " << (c.name ? c.name : "") << " "
                                    << c.value << " token " << c.tokenId << " " << c.tokenValue);
    stewardessState() = {c.phase, idle};
    resetRandomSequenceForTests();
    host.setToken(token::kGroundSpeed, 0);
    host.setToken(token::kAirspeed, 0);
    host.setToken(token::kHeight, 0);
    host.setToken(token::kSeatBeltSign, 0);
    panel(var::kNoSmoking, 0);
    panel(var::kSeatBeltsCabin, 0);
    panel(var::kSeatBeltsCrew, 0);
    if (c.name != nullptr) panel(c.name, c.value);
    if (c.tokenId != 0) host.setToken(c.tokenId, c.tokenValue);
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(stewardessState().phase, c.nextPhase);
    EXPECT_EQ(stewardessState().announcementCountdown, c.countdown);
    // A draw is taken exactly when a delay is loaded.
    EXPECT_EQ(drawRandom() == kFirstDraw, c.countdown == idle);
  }
}

// The sign switched off while an announcement is pending changes nothing; only phase 18 listens to it.
TEST_F(Stewardess, NoSmokingOffMidCycleChangesNothing) {
  panel(var::kNoSmoking, 0);
  const std::int32_t pending[] = {kBoardingDue, kHelloDue,   kTakeoffDue, kInfoDue,
                                  kFlightLevelDue, kSeatBeltsDue, kLandingDue, kArrivalDue};
  for (const std::int32_t phase : pending) {
    SCOPED_TRACE(phase);
    enter(phase, 50);
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(stewardessState().phase, phase);
    EXPECT_EQ(stewardessState().announcementCountdown, 49);
  }
}

TEST_F(Stewardess, AnnouncementWhenTheCountdownRunsOut) {
  struct Case {
    std::int32_t phase;
    double groundSpeed;
    std::int32_t nextPhase;
    Effect effect;
  };
  const Case cases[] = {
      {kBoardingDue, 0, kBoarding, command(recording::kBoarding)},
      {kHelloDue, 0, kBeforeTakeoff, command(recording::kHello)},
      {kTakeoffDue, 0, kDeparture, command(recording::kTakeoff)},
      {kInfoDue, 0, kClimb, command(recording::kInfo)},
      {kFlightLevelDue, 0, kCruise, command(recording::kFlightLevel)},
      {kSeatBeltsDue, 60.01, kSeatBeltsOn, command(recording::kTurbulence)},
      {kSeatBeltsDue, 60, kSeatBeltsOn, command(recording::kDescent)},
      {kLandingDue, 0, kRollout, command(recording::kLanding)},
      {kArrivalDue, 0, kArrived, key(kSeatBeltSignToggle)},
  };
  panel(var::kNoSmoking, 1);       // phase 18 stays
  panel(var::kSeatBeltsCabin, 1);  // phase 8 stays
  host.setToken(token::kAirspeed, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    host.setToken(token::kGroundSpeed, c.groundSpeed);
    enter(c.phase, 2);
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(stewardessState().phase, c.phase);
    EXPECT_EQ(tick(), std::vector{c.effect});
    EXPECT_EQ(stewardessState().phase, c.nextPhase);
    EXPECT_EQ(stewardessState().announcementCountdown, 0);
  }
}

// The choice of turbulence or descent follows token 624 at the moment the count runs out.
TEST_F(Stewardess, SeatBeltAnnouncementChosenWhenDue) {
  panel(var::kSeatBeltsCabin, 1);
  enter(kCruise);
  host.setToken(token::kGroundSpeed, 100);
  tick();
  ASSERT_EQ(stewardessState().phase, kSeatBeltsDue);
  host.setToken(token::kGroundSpeed, 20);
  std::vector<std::string> commands;
  for (int call = 0; call < 5000 && stewardessState().phase == kSeatBeltsDue; ++call) {
    tick();
    for (const std::string& text : host.commands()) commands.push_back(text);
  }
  EXPECT_EQ(commands, std::vector<std::string>{std::string(recording::kDescent)});
}

// A delay of d announces d - 1 calls after the call that loaded it, whatever draw it came from.
TEST_F(Stewardess, DelayOfDAnnouncesDMinusOneCallsLater) {
  struct Case {
    int drawsBefore;
    std::int32_t phase;
    std::int32_t delay;
    const char* announcement;
  };
  const Case cases[] = {
      {0, kAtGate, shortDelay(16838), recording::kBoarding},
      {3, kAtGate, shortDelay(17515), recording::kBoarding},  // after the state load's three draws
      {3, kDeparture, longDelay(17515), recording::kInfo},
      {8, kDeparture, longDelay(16212), recording::kInfo},
  };
  panel(var::kNoSmoking, 1);
  panel(var::kSeatBeltsCabin, 1);  // the climb goes on after st_info
  host.setToken(token::kHeight, 2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawsBefore << " draws before, phase " << c.phase);
    resetRandomSequenceForTests();
    for (int i = 0; i < c.drawsBefore; ++i) drawRandom();
    enter(c.phase);
    tick();  // loads the delay
    int callsAfter = 0;
    std::vector<std::string> heard;
    while (heard.empty() && callsAfter < 10000) {
      tick();
      ++callsAfter;
      heard = host.commands();
    }
    EXPECT_EQ(callsAfter, c.delay - 1);
    EXPECT_EQ(heard, std::vector<std::string>{c.announcement});
    EXPECT_EQ(stewardessState().announcementCountdown, 0);
    tick();  // then idle until the next load
    EXPECT_EQ(stewardessState().announcementCountdown, kCountdownIdle);
  }
}


// kavelsim's table of her flow (docs/crew-flow.md) against her: each waiting phase, the condition that
// ends it, the delay that follows and the announcement it leads to.
TEST_F(Stewardess, FollowsTheFlowDocumentsTable) {
  panel(var::kSeatBeltsCabin, 1);  // phase 12 watches the speed only with the sign still on
  for (const kavelsim::flow::CabinPhase& row : kavelsim::flow::kCabinPhases) {
    SCOPED_TRACE(testing::Message() << "her phase " << row.number);
    const kavelsim::flow::Condition& c = row.condition;
    const double holds = c.check == kavelsim::flow::Check::Above   ? c.a + 1
                         : c.check == kavelsim::flow::Check::Below ? c.a - 1
                                                                   : c.a;
    const auto apply = [&](double value) {
      if (c.variable != nullptr) {
        panel(c.variable, value);
      } else {
        host.setToken(c.token, value);
      }
    };
    enter(row.number);
    apply(holds);
    resetRandomSequenceForTests();
    tick();
    EXPECT_EQ(stewardessState().phase, row.next);
    if (row.next % 2 == 1) {
      const kavelsim::flow::Delay delay = row.longDelay ? kavelsim::flow::kCabinLongDelay : kavelsim::flow::kCabinShortDelay;
      EXPECT_EQ(delay.base, row.longDelay ? kLongDelayBase : kShortDelayBase);
      EXPECT_EQ(delay.spread, row.longDelay ? kLongDelaySpread : kShortDelaySpread);
      EXPECT_EQ(stewardessState().announcementCountdown, delay.base + kFirstDraw % delay.spread - 1);
      enter(row.next, 1);
      const std::vector<Effect> heard = tick();
      if (row.announcement != nullptr) {
        EXPECT_EQ(heard, std::vector{command((std::string(R"(play gauges\Kavel_cfg\stewardess\)") + row.announcement).c_str())});
      } else {
        EXPECT_EQ(heard, std::vector{key(kSeatBeltSignToggle)});
      }
    }
    apply(c.check == kavelsim::flow::Check::Above ? c.a : c.check == kavelsim::flow::Check::Below ? c.a : c.a + 1);
    panel(var::kSeatBeltsCabin, 1);
  }
}

}  // namespace
}  // namespace kavel::cabin
