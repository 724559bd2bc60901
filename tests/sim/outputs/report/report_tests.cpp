// The report page's data: strings that cannot end the script element they sit in, and the token
// curves the scenario's actions draw; the hashes its content security policy names its own script by.
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/outputs/report/report.h"
#include "sim/outputs/report/sha256.h"
#include "sim/outputs/run_history.h"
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

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // The high half of the byte goes first, so 0xe3 gives "e3", the order in which the expected
  // digests are written.
  for (const std::uint8_t byte : digest) text.append({kDigits[byte >> 4], kDigits[byte & 15]});
  return text;
}

// The published examples, and lengths about the padding's one block or two.
TEST(ReportPage, Sha256OfTheStandardsExamples) {
  // SHA-256 pads with one byte and an 8-byte length, so 55 bytes is the most that fits a 64-byte
  // block. The million bytes fill exactly 15,625 blocks, which leaves the padding a whole block to
  // itself.
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length needs a block of its own
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"The quick brown fox jumps over the lazy dog", "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The cut to 60 characters keeps a failure of the million-byte case from flooding the log.
  for (const auto& c : cases) EXPECT_EQ(hex(sha256(c.text)), c.digest) << c.text.substr(0, 60);
}

TEST(ReportPage, ThePolicyAllowsOnlyThePagesOwnScriptsAndStyles) {
  const auto parsed = parseScenario("run 1\n", "policy.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const RunHistory history(18);
  ReportInput input;
  // The input holds plain pointers, so the parsed scenario and the history must outlive the call
  // to reportPage.
  input.scenario = &std::get<Scenario>(parsed);
  input.history = &history;
  const std::string page = reportPage(input);
  const std::size_t from = page.find("Content-Security-Policy");
  ASSERT_NE(from, std::string::npos);
  // The slice runs to the first '>' after the name, so the policy text must not hold that
  // character itself.
  const std::string policy = page.substr(from, page.find('>', from) - from);
  EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  std::size_t hashes = 0;
  // Another inline script or style block needs its own hash in the policy, and the expected count
  // must then change with it.
  for (std::size_t at = policy.find("'sha256-"); at != std::string::npos; at = policy.find("'sha256-", at + 1)) ++hashes;
  EXPECT_EQ(hashes, 3u) << "two scripts and one style block: " << policy;
  EXPECT_LT(from, page.find("<script")) << "the policy comes before the first script";
}

// The page's scripts and styles are files of their own, built into kavelsim: the page carries each
// byte for byte, from a line of its own inside its element.
TEST(ReportPage, CarriesItsScriptAndStyleFilesWhole) {
  const auto parsed = parseScenario("run 1\n", "files.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const RunHistory history(18);
  ReportInput input;
  input.scenario = &std::get<Scenario>(parsed);
  input.history = &history;
  const std::string page = reportPage(input);
  const struct {
    const char* file;
    const char* open;
    const char* close;
  } kFiles[] = {{"error_counter.js", "<script>\n", "</script>\n"},
                {"report.css", "<style>\n", "</style>\n"},
                {"report.js", "<script>\n", "</script>\n"}};
  for (const auto& expected : kFiles) {
    // Binary mode keeps line endings untranslated for the byte comparison. The files are read when
    // the test runs, so an edit without a rebuild makes it fail.
    std::ifstream in(std::string(KAVELSIM_SOURCE_DIR) + "/sim/outputs/report/page/" + expected.file, std::ios::binary);
    ASSERT_TRUE(in) << expected.file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With an empty text the search below would look for the bare tags alone.
    ASSERT_FALSE(text.empty()) << expected.file;
    EXPECT_NE(page.find(expected.open + text + expected.close), std::string::npos)
        << expected.file << " is not in the page as the file holds it";
  }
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
  // Two points at tick 10 draw the upright step from 5 to 20. The ramp gets a point each tick: at
  // 21 it is halfway, 20 + 30 * 1/2 = 35.
  EXPECT_EQ(tokenSeries(scenario, 614), (Series{{0, 5}, {10, 5}, {10, 20}, {20, 20}, {21, 35}, {22, 50}}));
  // Before its first set a token counts as 0, and that value is held up to tick 30. The curve ends
  // at the last change, not at the run's end at 40.
  EXPECT_EQ(tokenSeries(scenario, 551), (Series{{0, 0}, {30, 0}, {30, 1}}));
  EXPECT_EQ(tokenSeries(scenario, 625), (Series{{0, 0}}));
}

}  // namespace
}  // namespace kavelsim
