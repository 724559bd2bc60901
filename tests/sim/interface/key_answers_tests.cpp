// The simulator's answers to the crew's key events are one rule: the demo writes each of them as its
// scenario lines, so the table and the demo can never tell two stories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/interface/key_answers.h"
#include "sim/interface/key_events.h"
#include "sim/scenario/parser.h"

namespace kavelsim {
namespace {

Scenario demo() {
  const std::filesystem::path path = std::filesystem::path(KAVELSIM_SOURCE_DIR) / "scenarios/demo.scn";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ScenarioReading reading = readScenario(text.str(), path.string());
  EXPECT_TRUE(reading.errors.empty());
  return reading.scenario;
}

// The demo's line that plays the answer: a token set at once, or a ramp over the answer's ticks.
bool demoAnswers(const Scenario& scenario, const KeyAnswer& answer) {
  for (const Action& action : scenario.actions) {
    if (action.id != answer.token) continue;
    if (answer.ticks == 0 && action.kind == Action::Kind::Token && action.value == answer.to) return true;
    if (answer.ticks > 0 && action.kind == Action::Kind::RampToken && action.to == answer.to &&
        action.ticks.last - action.ticks.first == answer.ticks)
      return true;
  }
  return false;
}

TEST(KeyAnswers, TheDemoPlaysEveryAnswerAsTheTableGivesIt) {
  const Scenario scenario = demo();
  for (const KeyAnswer& answer : kKeyAnswers)
    EXPECT_TRUE(demoAnswers(scenario, answer))
        << "key " << answer.key << ": the demo has no line moving token " << answer.token << " to " << answer.to
        << (answer.ticks > 0 ? " over " + std::to_string(answer.ticks) + " ticks" : std::string(" at once"));
}

TEST(KeyAnswers, EachKeyAnswersItsRowsTogetherAndNamedKeysOnly) {
  std::set<std::uint32_t> keys;
  for (const KeyAnswer& answer : kKeyAnswers) {
    keys.insert(answer.key);
    EXPECT_NE(keyEventName(answer.key), nullptr) << answer.key << " is no key event kavelsim knows";
  }
  for (const std::uint32_t key : keys) {
    std::size_t rows = 0;
    for (const KeyAnswer& answer : kKeyAnswers) rows += answer.key == key ? 1 : 0;
    EXPECT_EQ(answersTo(key).size(), rows) << key << ": its rows stand apart in the table";
    for (const KeyAnswer& answer : answersTo(key)) EXPECT_EQ(answer.key, key);
  }
  EXPECT_TRUE(answersTo(66533).empty());  // the tug's stop: the ground model's, not the panel's
}

}  // namespace
}  // namespace kavelsim
