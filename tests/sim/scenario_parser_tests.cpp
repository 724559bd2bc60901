// The scenario language: what a good scenario parses into, and the message of every kind of mistake.
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/scenario_parser.h"

namespace kavelsim {
namespace {

// Each test feeds scenario text to parseScenario, which yields either a Scenario or a
// ParseFailure. parsed() unwraps the good result for the tests that inspect fields, and failure()
// unwraps the message for the table of mistakes. Both pass the file name t.scn, which is why the
// expected messages begin with it. The three field tests follow the order the language demands:
// set-up lines, then timed actions, the run line and the expectations. The last test skips the
// helpers, because for mangled text either result is acceptable.
Scenario parsed(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* failure = std::get_if<ParseFailure>(&result)) {
    ADD_FAILURE() << failure->message;
    return {};
  }
  return std::get<Scenario>(std::move(result));
}

std::string failure(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) return parseFailure->message;
  // This text does not begin with "t.scn:", so a mistake that parses after all fails its case in
  // the table with a readable reason.
  return "(parsed)";
}

TEST(ScenarioParser, SetupLines) {
  const Scenario s = parsed(
      "clock 2006-06-06T12:40Z  # a comment\n"
      "rate 36\n"
      "panel Crew Tug Crew\n"
      "without \"GMK_p2\" \"RTU\"\n"
      "ipc on\n"
      "ipc byte 0x7B80 = 1\n"
      "ipc word 0x3304 = 0x19980004\n"
      "ipc double 0x282C = -2.5\n"
      "folder \"Gauges/TUG\"\n"
      "file \"gauges\\Kavel_cfg\\Kavel.ini\" <<END\n"
      "[Panel]\r\n"
      "# not a comment in here\n"
      "  ARK1_L = 375  \n"
      "END  \r\n"
      "file \"empty.txt\"\n"
      "run 10\n");
  // Milliseconds since 1970 in UTC: 13305 days and 12 h 40 min make 1149597600 seconds, times
  // 1000.
  EXPECT_EQ(s.clock.start, 1149597600000);
  EXPECT_EQ(s.clock.rate, 36.0);
  // Crew is listed twice and must stay twice, in the order written.
  EXPECT_EQ(s.panel, (std::vector<std::string>{"Crew", "Tug", "Crew"}));
  EXPECT_EQ(s.without, (std::vector<std::string>{"GMK_p2", "RTU"}));
  EXPECT_TRUE(s.ipcOn);
  ASSERT_EQ(s.ipcPresets.size(), 3u);
  EXPECT_EQ(s.ipcPresets[0].width, IpcWidth::Byte);
  EXPECT_EQ(s.ipcPresets[0].offset, 0x7B80u);
  // 0x19980004 is 0x1998 * 65536 + 4 = 429391872 + 4.
  EXPECT_EQ(s.ipcPresets[1].value, 429391876.0);
  EXPECT_EQ(s.ipcPresets[2].value, -2.5);
  // Folder and file lines share one list in file order, so index 0 is the folder and 1 and 2 are
  // the files.
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_TRUE(s.files[0].folder);
  EXPECT_EQ(s.files[1].path, "gauges\\Kavel_cfg\\Kavel.ini");
  // Heredoc lines are kept byte for byte: the carriage return, the leading # and the blanks around
  // the setting all survive. The closing END is still recognised with blanks and a carriage return
  // after it.
  EXPECT_EQ(s.files[1].content, "[Panel]\r\n# not a comment in here\n  ARK1_L = 375  \n");
  // A file line without a heredoc makes an empty file.
  EXPECT_EQ(s.files[2].content, "");
  EXPECT_EQ(s.runTicks, 10);
}

TEST(ScenarioParser, TimedActionsInFileOrder) {
  const Scenario s = parsed(
      "ipc on\n"
      "@0 token 773 = 1\n"
      "@0 var \"bi kkp\"=1\n"
      "@200..2200 ramp token 614 0 -> 3000\n"
      "@5..6 ramp var \"x\" -1 -> nan\n"
      "@300 click Tug 30 -10\n"
      "@400 window 125 show\n"
      "@401 window 125 hide\n"
      "@500 ipc byte 0x7B80 = 0\n"
      "run 5000\n");
  // Stops the test here if the count is off, since the checks below index up to 7.
  ASSERT_EQ(s.actions.size(), 8u);
  EXPECT_EQ(s.actions[0].kind, Action::Kind::Token);
  EXPECT_EQ(s.actions[0].id, 773u);
  EXPECT_EQ(s.actions[1].kind, Action::Kind::Var);
  // The scenario writes "bi kkp"=1 with no blank before the equals sign. That is allowed, while a
  // digit straight after the closing quote is a mistake in the table below.
  EXPECT_EQ(s.actions[1].name, "bi kkp");
  EXPECT_EQ(s.actions[2].kind, Action::Kind::RampToken);
  EXPECT_EQ(s.actions[2].ticks.first, 200);
  EXPECT_EQ(s.actions[2].ticks.last, 2200);
  EXPECT_EQ(s.actions[2].to, 3000.0);
  EXPECT_EQ(s.actions[3].kind, Action::Kind::RampVar);
  EXPECT_EQ(s.actions[4].x, 30);
  EXPECT_EQ(s.actions[4].y, -10);
  EXPECT_TRUE(s.actions[5].show);
  EXPECT_FALSE(s.actions[6].show);
  EXPECT_EQ(s.actions[7].kind, Action::Kind::Ipc);
  // The click on Tug is the one action that names a gauge. This scenario has no panel line and
  // still parses, so the name is recorded here and not refused.
  ASSERT_EQ(s.gaugeReferences.size(), 1u);
  EXPECT_TRUE(s.gaugeReferences[0].mustBePlaced);
}

TEST(ScenarioParser, ExpectationsWithModifiersInAnyOrder) {
  const Scenario s = parsed(
      "run 5000\n"
      "expect key 66526 count 110 at 17\n"
      "expect key 66137 once value 1\n"
      "expect wave \"w.wav\" at 3 flags 17\n"
      "expect set \"Stewardess Call\" = 0 count 40\n"
      "expect var \"Maintenance Man\" = 150 in 501..600\n"
      "expect ipc write 0x7B91 \"00\" never\n"
      "expect ipc read 0x7B80 1\n"
      "expect image Tug 1 2 at 300\n"
      "expect click none at 310\n"
      "expect click Tug 3\n"
      "expect window close 125\n"
      "expect file \"a.ini\" line \"X=1\"\n"
      "expect order in 0..10   # a comment\n"
      "\n"
      "  key 66466 value 0\n"
      "  command \"play x.wav\"\n"
      "end\n"
      "expect file \"b.ini\" missing\n");
  ASSERT_EQ(s.expectations.size(), 14u);
  const Expectation& keys = s.expectations[0];
  EXPECT_EQ(keys.count, 110);
  // A range is optional in an expectation; "at 17" fills it with a range that starts at tick 17.
  EXPECT_EQ(keys.range->first, 17);
  // "once" is stored as a count of 1 and "never", further down, as a count of 0, so both share the
  // field that "count 110" fills.
  EXPECT_EQ(s.expectations[1].count, 1);
  EXPECT_EQ(s.expectations[1].pattern.keyValue, 1u);
  EXPECT_FALSE(s.expectations[1].range.has_value());
  EXPECT_EQ(s.expectations[2].pattern.flags, 17u);
  EXPECT_EQ(s.expectations[3].pattern.setValue, 0.0);
  EXPECT_EQ(s.expectations[4].kind, Expectation::Kind::Var);
  EXPECT_EQ(s.expectations[4].range->last, 600);
  // The hex text "00" becomes one zero byte. The length is given explicitly because a std::string
  // built from the literal "\0" would be empty.
  EXPECT_EQ(s.expectations[5].pattern.bytes, std::string(1, '\0'));
  EXPECT_EQ(s.expectations[5].count, 0);
  EXPECT_EQ(s.expectations[6].pattern.size, 1u);
  EXPECT_EQ(s.expectations[7].pattern.image, 2u);
  // "click none" sets anyGauge and leaves the id at 0, while "click Tug 3" clears anyGauge and
  // carries id 3.
  EXPECT_TRUE(s.expectations[8].pattern.anyGauge);
  EXPECT_EQ(s.expectations[8].pattern.id, 0u);
  EXPECT_FALSE(s.expectations[9].pattern.anyGauge);
  EXPECT_EQ(s.expectations[9].pattern.id, 3u);
  EXPECT_EQ(s.expectations[11].fileCheck, FileCheck::Line);
  const Expectation& order = s.expectations[12];
  // The whole block counts as one expectation, with its steps nested inside; the blank line
  // between them adds no step.
  ASSERT_EQ(order.order.size(), 2u);
  EXPECT_EQ(order.order[0].line, 16);
  EXPECT_EQ(order.order[0].source, "key 66466 value 0");
  // An expectation's source keeps its trailing comment, while a step's source, checked above,
  // loses its indentation.
  EXPECT_EQ(order.source, "expect order in 0..10   # a comment");
  EXPECT_EQ(s.expectations[13].fileCheck, FileCheck::Missing);
}

TEST(ScenarioParser, EveryMistakeNamesItsLine) {
  const struct {
    const char* text;
    // The expected start of the message, so a case may leave out any wording that follows.
    const char* message;
  } cases[] = {
      {"fly 10\nrun 1\n", "t.scn:1: unknown keyword 'fly'"},
      {"run 1\nrun 2\n", "t.scn:2: a second run line (the first is line 1)"},
      {"@0 token 773 = one\nrun 1\n", "t.scn:1: bad number 'one'"},
      {"@0 token 773 = 1.5.1\nrun 1\n", "t.scn:1: bad number '1.5.1'"},
      {"@20..10 token 1 = 1\nrun 30\n", "t.scn:1: range 20..10 ends before it starts"},
      {"without \"Virt Crew BI\"\nrun 1\n", "t.scn:1: \"Virt Crew BI\" is not a name the panel's other gauges create"},
      {"without \"nobody\"\nrun 1\n", "t.scn:1: \"nobody\" is not a name"},
      {"@0 var \"bi kkp = 1\nrun 1\n", "t.scn:1: unterminated string"},
      {"file \"a.ini\" <<END\nline\nEN\n", "t.scn:1: heredoc <<END is not terminated"},
      {"@0 token 1 = 1\n", "t.scn:1: no run line"},
      {"", "t.scn:1: no run line"},
      {"\xEF\xBB\xBF", "t.scn:1: no run line"},
      {"run 10\n@0 token 1 = 1\n", "t.scn:2: timed actions come before the run line"},
      {"expect key 1\nrun 1\n", "t.scn:1: expectations come after the run line"},
      {"@0 token 1 = 1\npanel Crew\nrun 1\n", "t.scn:2: 'panel' is a set-up line and belongs before the first @ line"},
      {"token 1 = 1\nrun 1\n", "t.scn:1: 'token' is a timed action and needs a tick (@T)"},
      {"@10 token 1 = 1\nrun 10\n", "t.scn:1: tick 10 is beyond the run"},
      {"run 10\nexpect key 1 at 11\n", "t.scn:2: tick 11 is after the end of the run"},
      {"run 10\nexpect key 1 at 1 in 2..3\n", "t.scn:2: two ranges"},
      {"run 10\nexpect key 1 once never\n", "t.scn:2: two counts"},
      {"run 10\nexpect command \"x\" flags 1\n", "t.scn:2: 'flags' belongs to wave, not command"},
      {"run 10\nexpect wave \"x\" value 1\n", "t.scn:2: 'value' belongs to key, not wave"},
      {"run 10\nexpect var \"x\" = 1 once\n", "t.scn:2: a count does not belong here"},
      {"run 10\nexpect key 1 soon\n", "t.scn:2: unexpected 'soon' in expect key"},
      {"run 10\nexpect smell \"x\"\n", "t.scn:2: unknown expectation 'smell'"},
      {"run 10\nexpect order\n key 1\n", "t.scn:2: expect order without end"},
      {"run 10\nexpect order\n key 1 at 3\nend\n", "t.scn:3: a range does not belong here"},
      {"run 10\nexpect order\n var \"x\" = 1\nend\n", "t.scn:3: 'var' cannot stand in an expect order block"},
      {"run 10\nexpect order\nend\n", "t.scn:3: expect order lists no effects"},
      {"run 10\nexpect ipc write 0x10 \"0\"\n", "t.scn:2: bad hex bytes \"0\""},
      {"ipc on\nipc word 0xFFFE = 1\nrun 1\n", "t.scn:2: ipc word at 0xFFFE runs past the 64 KiB memory"},
      {"ipc on\nipc byte 0x10 = 256\nrun 1\n", "t.scn:2: ipc byte value 256 does not fit"},
      {"ipc on\nipc byte 0x10 = 1.5\nrun 1\n", "t.scn:2: ipc byte value 1.5 does not fit"},
      {"ipc byte 0x10 = 1\nrun 1\n", "t.scn:1: the IPC data module is off (add 'ipc on')"},
      {"clock 2006-06-06\nrun 1\n", "t.scn:1: bad clock '2006-06-06'"},
      {"clock now\nclock now\nrun 1\n", "t.scn:2: a second clock line (the first is line 1)"},
      {"rate 0\nrun 1\n", "t.scn:1: rate must be a positive number"},
      {"rate inf\nrun 1\n", "t.scn:1: rate must be a positive number"},
      {"panel\nrun 1\n", "t.scn:1: panel needs at least one gauge"},
      {"file \"../outside.ini\"\nrun 1\n", "t.scn:1: path '../outside.ini' leaves the simulator folder"},
      {"file \"a\\..\\..\\b\"\nrun 1\n", "t.scn:1: path 'a\\..\\..\\b' leaves the simulator folder"},
      {"file \"/etc/passwd\"\nrun 1\n", "t.scn:1: path '/etc/passwd' is absolute"},
      {"folder \"C:\\x\"\nrun 1\n", "t.scn:1: path 'C:\\x' names a drive"},
      {"file a.ini\nrun 1\n", "t.scn:1: expected a path in double quotes, found 'a.ini'"},
      {"@0 var \"x\"1\nrun 1\n", "t.scn:1: a string must be followed by a blank"},
      {"@0 var x\"y\" = 1\nrun 1\n", "t.scn:1: a quote inside a word"},
      {"@0 var \"x\" 1\nrun 1\n", "t.scn:1: expected '=', found '1'"},
      {"@0 token 4294967296 = 1\nrun 1\n", "t.scn:1: bad token id '4294967296'"},
      {"@0 click Tug 1\nrun 1\n", "t.scn:1: missing y"},
      {"@0 window 125 open\nrun 1\n", "t.scn:1: expected show or hide, found 'open'"},
      {"@0 ramp token 1 0 3000\nrun 1\n", "t.scn:1: expected '->', found '3000'"},
      {"run 2147483648\n", "t.scn:1: bad tick count '2147483648'"},
      {"run 10 20\n", "t.scn:1: unexpected '20'"},
      {"@x token 1 = 1\nrun 1\n", "t.scn:1: bad tick 'x'"},
      {"\"run\" 10\n", "t.scn:1: a line cannot start with a string"},
  };
  for (const auto& c : cases) {
    // Searching backwards from position 0 can match only at the very start, which makes rfind a
    // "starts with" test. EXPECT lets the remaining cases run after a failure.
    const std::string message = failure(c.text);
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "scenario:\n" << c.text << "\ngave: " << message;
  }
}

// No input, however mangled, makes the parser crash or hang: every result is a scenario or a message.
TEST(ScenarioParser, SurvivesMangledInput) {
  // The text has set-up lines, a heredoc, timed actions, expectations and an order block, so
  // random edits reach each part of the language.
  const std::string seed =
      "clock 2006-06-06T12:40Z\nrate 18\npanel Crew Tug\nwithout \"GMK_p2\"\nipc on\nipc byte 0x7B80 = 1\n"
      "file \"gauges/x.ini\" <<END\n[Panel]\nEND\n@0 token 773 = 1\n@10..20 ramp var \"a\" 0 -> 1\n"
      "@300 click Tug 30 10\nrun 500\nexpect key 66137 value 1 once\nexpect order at 0\n key 1\nend\n"
      "expect file \"gauges/x.ini\" line \"[Panel]\"\n";
  // Mostly characters that carry meaning in the language, so an insertion is likely to disturb
  // quotes, ranges, heredoc marks, numbers or line ends.
  const std::string alphabet = "@.\"=#<>- \n\r\t0123456789xabcdefgkrunpltme\\";
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    // Every round starts from a fresh copy, so at most eight edits separate a text from the seed.
    std::string text = seed;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      // The + 1 permits an insertion at the very end and keeps the modulo valid for an empty text.
      // Erasing and overwriting need an existing character, so at the end they do nothing.
      const std::size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
        case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1:
          // Removes one to four characters; erase stops at the end of the text by itself.
          if (at < text.size()) text.erase(at, 1 + random() % 4);
          break;
        default:
          // Any byte value may land here, including zero and bytes outside ASCII.
          if (at < text.size()) text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    const auto result = parseScenario(text, "m.scn");
    if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) {
      // A refusal must still name the file, however damaged the text; a successful parse needs no
      // further check.
      EXPECT_EQ(parseFailure->message.rfind("m.scn:", 0), 0u) << parseFailure->message;
    }
  }
}

}  // namespace
}  // namespace kavelsim
