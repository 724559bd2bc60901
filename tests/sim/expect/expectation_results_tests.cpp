// The checker's result of each expectation, which the report page reads, and the failure report made
// from the results and the lines a second run gathers.
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "sim/expect/expectations.h"
#include "sim/expect/failure_lines.h"
#include "sim/scenario/parser.h"

namespace kavelsim {
namespace {

TEST(ExpectationResults, OneForEachExpectationAndTheReportOfThoseThatFail) {
  const auto parsed = parseScenario(
      "run 10\n"
      "expect command \"play a.wav\" never\n"
      "expect command \"play b.wav\" in 2..4\n"
      "expect file \"no/such/file.txt\" missing\n"
      "expect file \"no/such/file.txt\" contains \"x\"\n",
      "results.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const Scenario& scenario = std::get<Scenario>(parsed);
  const ExpectationChecker checker(scenario);  // the run made no effects

  // The checker says what was found; the nearest lines of the failed ones come from a second run.
  std::vector<ExpectationResult> results = checker.results();
  EXPECT_EQ(results[1].message, "  found 0 in ticks 2..4, wanted at least one\n");
  const std::vector<bool> needing = ExpectationChecker::needingLines(scenario, results);
  EXPECT_EQ(needing, (std::vector<bool>{false, true, false, false}));
  const FailureLines secondRun(scenario, needing);
  secondRun.addTo(results);
  ASSERT_EQ(results.size(), 4U);
  const int lines[] = {2, 3, 4, 5};
  const bool holds[] = {true, false, true, false};
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].line, lines[i]) << i;
    EXPECT_EQ(results[i].holds, holds[i]) << i;
    EXPECT_EQ(results[i].message.empty(), holds[i]) << i;
  }
  EXPECT_EQ(results[1].message, "  found 0 in ticks 2..4, wanted at least one\n  the trace is empty\n");
  EXPECT_EQ(results[3].message,
            "  no/such/file.txt does not exist: the simulator folder has no folder no, and the module makes none (add "
            "`folder \"no/such\"` to the scenario's set-up, or run with --sim-root)\n");

  std::ostringstream report;
  EXPECT_EQ(printFailures(report, scenario, results), 2U);
  EXPECT_EQ(report.str(),
            "results.scn:3: expectation failed: expect command \"play b.wav\" in 2..4\n" + results[1].message +
                "results.scn:5: expectation failed: expect file \"no/such/file.txt\" contains \"x\"\n" +
                results[3].message);
}

}  // namespace
}  // namespace kavelsim
