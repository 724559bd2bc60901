// The ground model's lines of the scenario language: what they parse into, and each mistake's message.
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/scenario/parser.h"

namespace kavelsim {
namespace {

// These tests feed short scenario texts to parseScenario and look at one of its two outcomes: a
// Scenario, or a ParseFailure holding a message. `parsed` is for texts that should succeed; it
// records a test failure and hands back an empty Scenario if they do not, so its callers assert
// list sizes before indexing. `failure` is for texts that should be refused and returns the
// message. Both name the source "t.scn", so an expected message opens with that name and the line
// number. The tests share no state and can run in any order.
Scenario parsed(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* failure = std::get_if<ParseFailure>(&result)) {
    ADD_FAILURE() << failure->message;
    return {};
  }
  // The scenario is a part of the local variant, which a plain return would copy; the move lets
  // std::get hand it out as an rvalue.
  return std::get<Scenario>(std::move(result));
}

// A text that parses after all yields "(parsed)", which matches no expected message, so the
// comparison fails and shows what happened.
std::string failure(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) return parseFailure->message;
  return "(parsed)";
}

// The expected values repeat the decimals of the text, so exact comparison of doubles holds as
// long as the parser reads them to the nearest double.
TEST(GroundLines, SetupPositionAndExpectations) {
  const Scenario s = parsed(
      "ground on\n"
      "ground start 55.5912 37.2611 heading 350\n"
      "ground towSpeedPerUnit = 0.5\n"
      "ground brakeHolds = off\n"
      "@10 position -33.9 151.2 heading 90\n"
      "run 100\n"
      "expect ground within 30 m of anchor \"Gauges/TUG/apron.dat\" at end\n"
      "expect ground within 5 m of 55.6011 37.2611 in 20..80\n"
      "expect ground never within 20 m of anchor \"Gauges/TUG/apron.dat\"\n"
      "expect ground heading 90 within 3 at 50 never\n"
      "expect ground stopped\n");
  EXPECT_TRUE(s.ground.on);
  // Asserted rather than expected, because the next check reads through the optional.
  ASSERT_TRUE(s.ground.start.has_value());
  EXPECT_EQ(s.ground.start->heading, 350.0);
  EXPECT_EQ(s.ground.parameters.towSpeedPerUnit, 0.5);
  EXPECT_FALSE(s.ground.parameters.brakeHolds);
  // No line of the text sets pushSpeed, so this pins its default and shows that setting other
  // parameters leaves it alone.
  EXPECT_EQ(s.ground.parameters.pushSpeed, 1.11);
  ASSERT_EQ(s.actions.size(), 1u);
  EXPECT_EQ(s.actions[0].kind, Action::Kind::Position);
  EXPECT_EQ(s.actions[0].place.latitude, -33.9);
  EXPECT_EQ(s.actions[0].place.longitude, 151.2);
  // Stops the test before the indexing below if an expectation was dropped or added.
  ASSERT_EQ(s.expectations.size(), 5u);
  const GroundCondition& end = s.expectations[0].ground;
  // `at end` sets a flag of its own besides the range, and `never` must stay off unless written.
  EXPECT_TRUE(end.ofAnchor && end.atEnd && !end.never);
  EXPECT_EQ(end.anchorFile, "Gauges/TUG/apron.dat");
  // `at end` is resolved while parsing: with `run 100` it becomes tick 100, the last tick an
  // expectation may name.
  EXPECT_EQ(s.expectations[0].range->first, 100);
  EXPECT_EQ(s.expectations[1].ground.place.latitude, 55.6011);
  EXPECT_EQ(s.expectations[1].range->last, 80);
  EXPECT_TRUE(s.expectations[2].ground.never);
  // With neither `at` nor `in` written, the range stays empty instead of being filled with the
  // whole run.
  EXPECT_FALSE(s.expectations[2].range.has_value());
  EXPECT_EQ(s.expectations[3].ground.what, GroundCondition::What::Heading);
  EXPECT_EQ(s.expectations[3].ground.tolerance, 3.0);
  // Here `never` follows the condition and a tick, while the third expectation has it in front of
  // `within`; both orders set the same flag.
  EXPECT_TRUE(s.expectations[3].ground.never);
  EXPECT_EQ(s.expectations[4].ground.what, GroundCondition::What::Stopped);
  // Without the model, a scenario may still place the aircraft.
  EXPECT_FALSE(parsed("@0 position 55.6 37.27 heading 0\nrun 1\n").ground.on);
}

// `ground start` and `expect ground` need the model switched on, and a repeated parameter is
// refused by naming the earlier line.
TEST(GroundLines, Mistakes) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"ground on\nground towSpeed = 1\nrun 1\n",
       "t.scn:2: unknown ground parameter 'towSpeed' (ground takes on, off, start or one of pushSpeed, towSpeedPerUnit, accel, "
       "decel, yawGain, maxYawRate, fullSteerSpeed, pushTurnAngle, pushTurnRate or brakeHolds) (did you mean 'towSpeedPerUnit'?)"},
      {"ground on\nground pushSped = 1\nrun 1\n",
       "t.scn:2: unknown ground parameter 'pushSped' (ground takes on, off, start or one of pushSpeed, towSpeedPerUnit, accel, "
       "decel, yawGain, maxYawRate, fullSteerSpeed, pushTurnAngle, pushTurnRate or brakeHolds) (did you mean 'pushSpeed'?)"},
      {"ground on\nground accel = 0\nrun 1\n", "t.scn:2: accel = 0 is out of range (above 0 to 1000 m/s\u00b2)"},
      {"ground on\nground brakeHolds = 1\nrun 1\n", "t.scn:2: brakeHolds is on or off, not '1'"},
      {"ground on\nground decel = 1\nground decel = 2\nrun 1\n",
       "t.scn:3: a second ground decel line (the first is line 2)"},
      {"ground start 55 37 heading 0\nrun 1\n", "t.scn:1: the ground model is off (add 'ground on')"},
      {"run 1\nexpect ground stopped\n", "t.scn:2: the ground model is off (add 'ground on')"},
      {"ground on\n@0 position 91 0 heading 0\nrun 1\n", "t.scn:2: latitude 91 is out of range (-90 to 90 degrees)"},
      {"@0 position 55 37 350\nrun 1\n", "t.scn:1: expected 'heading', found '350'"},
      {"ground on\nrun 10\nexpect ground withn 5 m of 1 2\n",
       "t.scn:3: unknown ground expectation 'withn' (expect ground within, heading or stopped) (did you mean 'within'?)"},
      {"ground on\nrun 10\nexpect ground within 5 of 1 2\n", "t.scn:3: expected 'm', found 'of'"},
      {"ground on\nrun 10\nexpect ground stopped at 11\n", "t.scn:3: tick 11 is after the end of the run (tick 10)"},
      {"ground on\nrun 10\nexpect ground stopped at end in 1..2\n", "t.scn:3: two ranges"},
      {"ground on\nrun 10\nexpect ground stopped once\n",
       "t.scn:3: unexpected 'once' in expect ground: expected at T, at end, in A..B or never"},
      {"ground on\nrun 10\nexpect ground within 5 m of anchor \"../a.dat\"\n",
       "t.scn:3: path '../a.dat' leaves the simulator folder ('..')"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace kavelsim
