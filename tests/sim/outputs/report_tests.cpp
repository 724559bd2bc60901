// The report page's data: strings that cannot end the script element they sit in, and the token
// curves the scenario's actions draw.
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/outputs/report.h"
#include "sim/scenario/parser.h"

namespace kavelsim {
namespace {

TEST(ReportPage, StringsStayInsideTheirScriptElement) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain words", "\"plain words\""},
      {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
      {"a \"quote\" & 'one' \\", "\"a \\u0022quote\\u0022 \\u0026 \\u0027one\\u0027 \\u005c\""},
      {"tab\tline\n", "\"tab\\u0009line\\u000a\""},
      {"\xE2\x80\xA8 and \xE2\x80\xA9", "\"\\u2028 and \\u2029\""},
      {"\xE2\x80\x94 dash", "\"\xE2\x80\x94 dash\""},  // other UTF-8 stays as it is
  };
  for (const Case& c : cases) EXPECT_EQ(scriptJsonString(c.text), c.json) << c.text;
}

TEST(ReportPage, TokenCurvesStepAtSetsAndFollowRamps) {
  const auto parsed = parseScenario(
      "@0 token 614 = 5\n"
      "@10 token 614 = 20\n"
      "@20..22 ramp token 614 20 -> 50\n"
      "@30 token 551 = 1\n"
      "run 40\n",
      "curves.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const Scenario& scenario = std::get<Scenario>(parsed);
  using Series = std::vector<std::pair<std::int64_t, double>>;
  EXPECT_EQ(tokenSeries(scenario, 614), (Series{{0, 5}, {10, 5}, {10, 20}, {20, 20}, {21, 35}, {22, 50}}));
  EXPECT_EQ(tokenSeries(scenario, 551), (Series{{0, 0}, {30, 0}, {30, 1}}));
  EXPECT_EQ(tokenSeries(scenario, 625), (Series{{0, 0}}));
}

}  // namespace
}  // namespace kavelsim
