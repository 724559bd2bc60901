// `cockpit parked`: the values of an aircraft parked on the ground, first among tick 0's actions so that
// the scenario's own lines override them; its mistakes; and docs/scenarios.md's table of it, row by row.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/scenario/numbers.h"
#include "sim/scenario/parser.h"
#include "sim/scenario/setup.h"

namespace kavelsim {
namespace {

// The parser turns the single `cockpit parked` line into one token action for each entry of
// kParkedCockpit, and these tests hold it to that table. One test walks the actions beside the
// table, another feeds it mistakes, and the last looks for the entries in the documentation, so a
// changed entry needs its row changed too. `failure` returns the parser's message, or "(parsed)"
// if the text was accepted.
std::string failure(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) return parseFailure->message;
  return "(parsed)";
}

TEST(ParkedCockpit, ItsValuesComeFirstAtTickZero) {
  auto result = parseScenario("panel Crew\ncockpit parked\n@0 token 323 = 0\n@5 token 773 = 0\nrun 10\n", "t.scn");
  // The streamed message is evaluated just when the assertion fails, so std::get is not asked for
  // a ParseFailure that is not there.
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<ParseFailure>(result).message;
  const Scenario& s = std::get<Scenario>(result);
  const std::size_t count = std::size(kParkedCockpit);
  // The table's entries plus the two token lines the scenario writes itself.
  ASSERT_EQ(s.actions.size(), count + 2);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(kParkedCockpit[i].meaning);
    EXPECT_EQ(s.actions[i].kind, Action::Kind::Token);
    // The generated actions carry the line of `cockpit parked`, the second here, so a message
    // about them points at a line the user wrote.
    EXPECT_EQ(s.actions[i].line, 2);
    EXPECT_EQ(s.actions[i].ticks.first, 0);
    EXPECT_EQ(s.actions[i].ticks.last, 0);
    EXPECT_EQ(s.actions[i].id, kParkedCockpit[i].token);
    EXPECT_EQ(s.actions[i].value, kParkedCockpit[i].value);
  }
  // The scenario's own line for a parked token comes after, so it is what the module reads.
  EXPECT_EQ(s.actions[count].id, kavel::token::kParkingBrake);
  EXPECT_EQ(s.actions[count].value, 0.0);
}

TEST(ParkedCockpit, Mistakes) {
  // The type needs a name so that the braced list in the loop below has elements of one known
  // type.
  struct Case {
    const char* text;
    const char* message;
  };
  // Two cases fix just the line number. In the last, `run 0` has no tick 0, so the generated
  // actions fall outside the run and the cockpit line is blamed.
  for (const Case& c : {
           Case{"cockpit parkd\nrun 1\n", "t.scn:1: expected parked after cockpit, found 'parkd' (did you mean 'parked'?)"},
           Case{"cockpit\nrun 1\n", "t.scn:1: "},
           Case{"cockpit parked now\nrun 1\n", "t.scn:1: "},
           Case{"cockpit parked\ncockpit parked\nrun 1\n", "t.scn:2: a second cockpit line (the first is line 1)"},
           Case{"@0 token 1 = 1\ncockpit parked\nrun 1\n",
                "t.scn:2: 'cockpit' is a set-up line and belongs before the first @ line"},
           Case{"cockpit parked\nrun 0\n", "t.scn:1: tick 0 is beyond the run"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_NE(failure(c.text).find(c.message), std::string::npos) << failure(c.text);
  }
}

TEST(ParkedCockpit, TheScenarioLanguageDocumentsEveryValue) {
  std::ifstream file(std::filesystem::path(KAVELSIM_SOURCE_DIR) / "docs" / "scenarios.md");
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened also ends up here, as empty text.
  ASSERT_FALSE(text.empty());
  for (const ParkedValue& parked : kParkedCockpit) {
    // The value goes through formatNumber, so the document must spell it in that shortest form,
    // with single blanks around the bars.
    const std::string row = "| " + std::to_string(parked.token) + " | " + formatNumber(parked.value) + " | " +
                            parked.meaning + " |";
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace kavelsim
