// The scenario language: what a good scenario parses into, and the message of every kind of mistake.
#include <random>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/scenario/checks.h"
#include "sim/scenario/parser.h"

namespace kavelsim {
namespace {

// The tests hand whole scenario texts to the parser and compare either the resulting Scenario or
// the exact wording of its complaints. They enter at two levels: parseScenario yields a scenario
// or a single failure message, while readScenario yields the scenario together with lists of
// errors and warnings. `parsed` and `failure` wrap the first; `parsed` reports an unexpected
// mistake as a test failure and returns an empty Scenario, which is why callers assert sizes
// before they index. The later tests cover suggestions, escaping, randomly damaged input and the
// ground model. Changing a message in the parser means changing its text here.
Scenario parsed(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* failure = std::get_if<ParseFailure>(&result)) {
    ADD_FAILURE() << failure->message;
    return {};
  }
  // Without the move the scenario would be copied out of the local variant.
  return std::get<Scenario>(std::move(result));
}

// "(parsed)" stands for a text that was accepted; it lacks the "t.scn:" opening, so both exact and
// prefix comparisons fail on it.
std::string failure(const std::string& text) {
  auto result = parseScenario(text, "t.scn");
  if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) return parseFailure->message;
  return "(parsed)";
}

// The heredoc ends at a line holding its mark even with blanks and a carriage return after it, and
// the file line after it is read as scenario text again.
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
  EXPECT_EQ(s.clock.start, 1149597600000);
  EXPECT_EQ(s.clock.rate, 36.0);
  // A gauge may be listed twice, and the order of the line is kept.
  EXPECT_EQ(s.panel, (std::vector<std::string>{"Crew", "Tug", "Crew"}));
  EXPECT_EQ(s.without, (std::vector<std::string>{"GMK_p2", "RTU"}));
  EXPECT_TRUE(s.ipcOn);
  ASSERT_EQ(s.ipcPresets.size(), 3u);
  EXPECT_EQ(s.ipcPresets[0].width, IpcWidth::Byte);
  EXPECT_EQ(s.ipcPresets[0].offset, 0x7B80u);
  // 0x19980004 in decimal. It fills four bytes, which is why a `word` must hold 32 bits.
  EXPECT_EQ(s.ipcPresets[1].value, 429391876.0);
  EXPECT_EQ(s.ipcPresets[2].value, -2.5);
  // Folders and files share one list in the order written, so the folder is entry 0 and the two
  // files follow.
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_TRUE(s.files[0].folder);
  // Backslashes are kept as written; a string in quotes has no escapes that would consume them.
  EXPECT_EQ(s.files[1].path, "gauges\\Kavel_cfg\\Kavel.ini");
  // The body is taken byte for byte: its carriage return, the line starting with # and the
  // trailing blanks survive, and the closing mark is not part of it.
  EXPECT_EQ(s.files[1].content, "[Panel]\r\n# not a comment in here\n  ARK1_L = 375  \n");
  // A file line without a heredoc creates an empty file.
  EXPECT_EQ(s.files[2].content, "");
  EXPECT_EQ(s.runTicks, 10);
}

// The list keeps the order of the lines, which matters where several actions share a tick, as the
// two at tick 0 do.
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
  ASSERT_EQ(s.actions.size(), 8u);
  EXPECT_EQ(s.actions[0].kind, Action::Kind::Token);
  EXPECT_EQ(s.actions[0].id, 773u);
  EXPECT_EQ(s.actions[1].kind, Action::Kind::Var);
  // The `=` may touch the closing quote, while a digit in the same place is refused as a mistake.
  EXPECT_EQ(s.actions[1].name, "bi kkp");
  EXPECT_EQ(s.actions[2].kind, Action::Kind::RampToken);
  // A ramp keeps both ends of its range, and its final value is stored apart in `to`.
  EXPECT_EQ(s.actions[2].ticks.first, 200);
  EXPECT_EQ(s.actions[2].ticks.last, 2200);
  EXPECT_EQ(s.actions[2].to, 3000.0);
  // Reading the end value as nan is allowed here; no range check applies to a ramped variable.
  EXPECT_EQ(s.actions[3].kind, Action::Kind::RampVar);
  EXPECT_EQ(s.actions[4].x, 30);
  // Click coordinates may be negative.
  EXPECT_EQ(s.actions[4].y, -10);
  EXPECT_TRUE(s.actions[5].show);
  EXPECT_FALSE(s.actions[6].show);
  EXPECT_EQ(s.actions[7].kind, Action::Kind::Ipc);
  // Of these lines just the click names a gauge. The reference is noted with a demand that the
  // gauge stand on the panel.
  ASSERT_EQ(s.gaugeReferences.size(), 1u);
  EXPECT_TRUE(s.gaugeReferences[0].mustBePlaced);
}

// Modifiers may come in either order: the first key has its count before its tick, and the wave
// has its tick before its flags.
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
  // Fourteen counts the order block as one entry; the effects inside it belong to that entry.
  ASSERT_EQ(s.expectations.size(), 14u);
  const Expectation& keys = s.expectations[0];
  EXPECT_EQ(keys.count, 110);
  EXPECT_EQ(keys.range->first, 17);
  // `once` is stored as a count of 1 and `never` as a count of 0, so neither needs a flag of its
  // own.
  EXPECT_EQ(s.expectations[1].count, 1);
  EXPECT_EQ(std::get<KeyEffect::Pattern>(s.expectations[1].pattern).value, 1u);
  // No range was written, and its absence is kept as an empty optional.
  EXPECT_FALSE(s.expectations[1].range.has_value());
  EXPECT_EQ(std::get<WaveEffect::Pattern>(s.expectations[2].pattern).flags, 17u);
  EXPECT_EQ(std::get<SetEffect::Pattern>(s.expectations[3].pattern).value, 0.0);
  EXPECT_EQ(s.expectations[4].kind, Expectation::Kind::Var);
  EXPECT_EQ(s.expectations[4].range->last, 600);
  // The hex text "00" is decoded into one zero byte. The expected string is built by count, since
  // a literal "\0" would convert to a string of no characters.
  EXPECT_EQ(std::get<IpcEffect::Pattern>(s.expectations[5].pattern).bytes, std::string(1, '\0'));
  EXPECT_TRUE(std::get<IpcEffect::Pattern>(s.expectations[5].pattern).write);
  EXPECT_EQ(s.expectations[5].count, 0);
  // For a read the number after the offset is a size in bytes, where a write gives the bytes
  // themselves.
  EXPECT_EQ(std::get<IpcEffect::Pattern>(s.expectations[6].pattern).size, 1u);
  EXPECT_FALSE(std::get<IpcEffect::Pattern>(s.expectations[6].pattern).write);
  EXPECT_EQ(std::get<ImageEffect::Pattern>(s.expectations[7].pattern).image, 2u);
  // `click none` is a pattern too: no gauge and area 0, as opposed to leaving the pattern out.
  EXPECT_FALSE(std::get<ClickEffect::Pattern>(s.expectations[8].pattern).gauge.has_value());
  EXPECT_EQ(std::get<ClickEffect::Pattern>(s.expectations[8].pattern).area, 0u);
  EXPECT_EQ(std::get<ClickEffect::Pattern>(s.expectations[9].pattern).gauge, "Tug");
  EXPECT_EQ(std::get<ClickEffect::Pattern>(s.expectations[9].pattern).area, 3u);
  EXPECT_EQ(s.expectations[11].fileCheck, FileCheck::Line);
  const Expectation& order = s.expectations[12];
  ASSERT_EQ(order.order.size(), 2u);
  EXPECT_EQ(order.order[0].line, 16);
  // An effect's source loses its indentation, while the opening line below keeps even its trailing
  // comment.
  EXPECT_EQ(order.order[0].source, "key 66466 value 0");
  EXPECT_EQ(order.source, "expect order in 0..10   # a comment");
  EXPECT_EQ(s.expectations[13].fileCheck, FileCheck::Missing);
}

// Two limits differ by one. An action must lie before the run's tick count, so tick 10 of `run 10`
// is refused, whereas an expectation may name tick 10 and fails from 11 on. Set-up lines come
// first, then timed actions, the run line and the expectations; the table breaks this order at
// several points.
TEST(ScenarioParser, EveryMistakeNamesItsLine) {
  // Numeric limits are tried one step outside: 2147483648 ticks is 2^31, and token id 4294967296
  // is 2^32. An `ipc word` at 0xFFFE would need bytes beyond 65536, since a word is wider than the
  // two bytes left there.
  const struct {
    const char* text;
    // The opening of the message, not always all of it: hints in brackets and suggestions may
    // follow.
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
      {"rate 0\nrun 1\n", "t.scn:1: rate 0 is out of range (a rate is 0.001 to 1000000 ticks per second)"},
      {"rate inf\nrun 1\n", "t.scn:1: rate inf is out of range"},
      {"rate 1e-300\nrun 1\n", "t.scn:1: rate 1e-300 is out of range (a rate is 0.001 to 1000000"},
      {"@0 token 773 = 1e999\nrun 1\n", "t.scn:1: number '1e999' is out of range (a number is 0 or lies between 5e-324 and 1.7976931348623157e+308"},
      {"@0 var \"x\" = -1e-999\nrun 1\n", "t.scn:1: number '-1e-999' is out of range"},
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
    const std::string message = failure(c.text);
    // rfind with position 0 can match at the start alone, which makes it a prefix test. Full
    // wordings are compared in MistakesSayWhatWasExpected.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "scenario:\n" << c.text << "\ngave: " << message;
  }
}

// One run names every mistake of the file, each on its own line, in line order; a bad line that opens
// a heredoc or an order block still takes the block's lines, so they draw no mistakes of their own.
TEST(ScenarioParser, ReportsEveryMistakeOfTheFile) {
  const ScenarioReading reading = readScenario(
      "clock 2006-13-01T00:00Z\n"
      "file \"../x.ini\" <<END\n"
      "[Panel]\n"
      "END\n"
      "@0 tokn 773 = 1\n"
      "@5 var \"bi kkp\" = 1\n"
      "run 100 ticks\n"
      "expect order at 200\n"
      "  key 1 value x\n"
      "  key 2\n"
      "end\n"
      "expect key 66137 onse\n",
      "t.scn");
  // Comparing the whole list at once shows extra, lacking and misplaced messages in a single
  // failure.
  std::vector<std::string> messages;
  for (const ScenarioError& error : reading.errors) messages.push_back(describeError("t.scn", error));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "t.scn:1: bad clock '2006-13-01T00:00Z' (write it as 2006-06-06T12:40Z or "
                          "2006-06-06T12:40:30Z, a year from 1601 to 9999)",
                          "t.scn:2: path '../x.ini' leaves the simulator folder ('..')",
                          "t.scn:5: unknown action 'tokn' (the actions are token, var, ramp, click, window, ipc or position) "
                          "(did you mean 'token'?)",
                          "t.scn:7: unexpected 'ticks' after the tick count: the line ends there",
                          "t.scn:8: tick 200 is after the end of the run (tick 100)",
                          "t.scn:9: bad number 'x' (key value is a whole number)",
                          "t.scn:12: unexpected 'onse' in expect key: expected value V, at T, in A..B, once, never or "
                          "count N (did you mean 'once'?)",
                      }));
  EXPECT_FALSE(reading.moreErrors);

  std::string many;
  // Thirty faulty lines, one mistake on each, so the number of errors kept can be read from the
  // line of the last one.
  for (int i = 0; i < 30; ++i) many += "@0 fly\n";
  const ScenarioReading crowded = readScenario(many + "run 1\n", "t.scn");
  EXPECT_EQ(crowded.errors.size(), kMostScenarioErrors);
  EXPECT_EQ(crowded.errors.back().line, 20);
  // Set because ten mistakes were left out, so a reader can tell a full list from a cut one.
  EXPECT_TRUE(crowded.moreErrors);
}

// Here the wording is compared to the end, including the lists of accepted words and the
// suggestion. Adding a keyword, an action or an expectation therefore changes these texts.
TEST(ScenarioParser, MistakesSayWhatWasExpected) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"fiel \"a\"\nrun 1\n", "t.scn:1: unknown keyword 'fiel' (a line starts with @T or @A..B, clock, rate, panel, "
                                 "without, ipc, file, folder, ground, cockpit, run or expect) (did you mean 'file'?)"},
      {"run 10\nexpect kye 1\n", "t.scn:2: unknown expectation 'kye' (expect command, wave, box, key, pause, window, set, "
                                  "ipc, image, click, var, file, order or ground) (did you mean 'key'?)"},
      {"run 10\nexpect file \"a\" missing now\n", "t.scn:2: unexpected 'now' after 'missing': the line ends there"},
      {"run 10\nexpect var \"x\" = 1 at 2 3\n", "t.scn:2: unexpected '3' in expect var: expected at T or in A..B"},
      {"without \"bi kpp\"\nrun 1\n", "t.scn:1: \"bi kpp\" is not a name the panel's other gauges create (did you mean \"bi kkp\"?)"},
      {"ipc on\nipc bite 0x10 = 1\nrun 1\n", "t.scn:2: expected byte, word or double after ipc, found 'bite' (did you mean 'byte'?)"},
      {"ipc on\nipc byte 0x10 = 300\nrun 1\n", "t.scn:2: ipc byte value 300 does not fit (a whole number from -128 to 255)"},
      {"@0 click\nrun 1\n", "t.scn:1: missing a gauge name after an action"},
  };
  // A byte in the ipc case accepts -128 to 255, which covers both the signed and the unsigned
  // reading, so 300 fails.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

// Whatever the scenario holds, a message stays one readable line.
TEST(ScenarioParser, MessagesShowTextEscapedAndShortened) {
  // The name holds a tab and a control character, but the mistake is the value, so just the 'x' is
  // quoted in the message.
  EXPECT_EQ(failure("@0 var \"a\tb\x01\" = x\nrun 1\n"), "t.scn:1: bad number 'x' (a number is written 150, -2.7, 1e5, "
                                                                "0x7B80, nan, inf or -inf)");
  // The control character is printed as the four characters \x01. In the C++ source the `y` after
  // it ends the escape, as it is no hex digit.
  EXPECT_EQ(failure("@0 fl\x01y\nrun 1\n"), "t.scn:1: unknown action 'fl\\x01y' (the actions are token, var, ramp, click, "
                                             "window, ipc or position)");
  // The two bytes of é form valid UTF-8 and pass through unchanged. The byte FF cannot occur in
  // UTF-8, and the final C3 lacks its second byte, so both are escaped.
  EXPECT_EQ(failure("@0 \xC3\xA9t\xFF\xC3\nrun 1\n"), "t.scn:1: unknown action '\xC3\xA9t\\xFF\\xC3' (the actions are "
                                                         "token, var, ramp, click, window, ipc or position)");
  // A path of 103 characters is shown with its start and end around "..." so that both the folder
  // and the file name stay readable. The `..` alone is enough for refusal: this path would still
  // end up inside `gauges`.
  const std::string longPath = "gauges/" + std::string(80, 'x') + "/../cr_ready.wav";
  EXPECT_EQ(failure("file \"" + longPath + "\"\nrun 1\n"),
            "t.scn:1: path 'gauges/xxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxx/../cr_ready.wav' leaves the simulator folder ('..')");
  EXPECT_EQ(shown("a\r\n"), "a\\r\\n");
  EXPECT_EQ(shown("\xED\xA0\x80"), "\\xED\\xA0\\x80");  // a surrogate is not UTF-8
}

// Warnings leave the scenario runnable: names and tokens no gauge uses, and a clock the stamp outruns.
TEST(ScenarioParser, WarnsAboutWhatTheModuleWouldNeverSee) {
  // Not const, since the warnings are added to it below. At a rate of 0.001 a tick lasts 1000 s,
  // so ten ticks take the clock from 23:00 well past midnight into 2148.
  ScenarioReading reading = readScenario(
      "clock 2147-12-31T23:00Z\n"
      "rate 0.001\n"
      "@0 var \"bi kpp\" = 1\n"
      "@1 var \"bi kpp\" = 0\n"
      "@2 token 733 = 1\n"
      "@3 ramp var \"seat belts\" 0 -> 1\n"
      "@4 var \"my own switch\" = 1\n"
      "@5 token 773 = 1\n"
      "run 10\n"
      "expect set \"Maintenance Mna\" = 100\n",
      "t.scn");
  // The message reads errors[0] just when the list is not empty, because streaming happens on
  // failure alone.
  ASSERT_TRUE(reading.errors.empty()) << reading.errors[0].message;
  // Names are checked in a separate call on a scenario that read without errors; it appends to the
  // same list, so clock and name warnings are compared together.
  warnAboutNames(reading.scenario, reading.warnings);
  std::vector<std::string> messages;
  for (const ScenarioError& warning : reading.warnings) messages.push_back(describeWarning("t.scn", warning));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "t.scn:1: warning: the clock reaches the year 2148 by the end of the run; the saved hour "
                          "stamp holds hours up to 2147-12-31T23:00Z, so the module saves \"System\"/\"Time\" as 2147483647",
                          "t.scn:3: warning: no gauge of the module reads or writes \"bi kpp\" (did you mean \"bi kkp\"?)",
                          "t.scn:5: warning: no gauge of the module reads token 733 (did you mean 773?)",
                          "t.scn:6: warning: no gauge of the module reads or writes \"seat belts\" (did you mean \"Seat "
                          "belts\" or \"Seat Belts\"?)",
                          "t.scn:7: warning: no gauge of the module reads or writes \"my own switch\"",
                          "t.scn:10: warning: no gauge of the module reads or writes \"Maintenance Mna\" (did you mean "
                          "\"Maintenance Man\"?)",
                      }));
  // Starting a minute before the year ends, this short run should stay within 2147, so being in
  // the last hour is no reason to warn.
  EXPECT_TRUE(readScenario("clock 2147-12-31T23:59Z\nrun 18\n", "t.scn").warnings.empty());
}

// No input, however mangled, makes the parser crash or hang: every result is a scenario or a message.
TEST(ScenarioParser, SurvivesMangledInput) {
  const std::string seed =
      "clock 2006-06-06T12:40Z\nrate 18\npanel Crew Tug\nwithout \"GMK_p2\"\nipc on\nipc byte 0x7B80 = 1\n"
      "file \"gauges/x.ini\" <<END\n[Panel]\nEND\n@0 token 773 = 1\n@10..20 ramp var \"a\" 0 -> 1\n"
      "@300 click Tug 30 10\nrun 500\nexpect key 66137 value 1 once\nexpect order at 0\n key 1\nend\n"
      "expect file \"gauges/x.ini\" line \"[Panel]\"\n";
  // Mostly characters the language gives a meaning to, such as quotes, `@`, `<`, `=` and line
  // ends, which break the structure more often than random letters would.
  const std::string alphabet = "@.\"=#<>- \n\r\t0123456789xabcdefgkrunpltme\\";
  // The seed is fixed, and the standard defines this generator's sequence, so a failing round
  // comes back on the next run. Plain remainders are used because the library's distributions may
  // differ between implementations.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    // One to eight edits: few enough to leave most of the text intact.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length, which is a valid place to insert. Adding one also keeps
      // the divisor from being zero.
      const std::size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
        case 0: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1:
          // Erasing takes one to four characters; near the end it stops at the last one.
          if (at < text.size()) text.erase(at, 1 + random() % 4);
          break;
        default:
          // The check matters because writing another character at text[size()] is undefined. The
          // new byte may have any value, including zero and bytes that are not UTF-8.
          if (at < text.size()) text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    // Edits can leave a text valid, so both outcomes are accepted; a crash, an escaping exception
    // or a hang is what would fail here.
    const auto result = parseScenario(text, "m.scn");
    if (const auto* parseFailure = std::get_if<ParseFailure>(&result)) {
      // A refusal must still begin with the source name, whatever bytes the rest of the text
      // holds.
      EXPECT_EQ(parseFailure->message.rfind("m.scn:", 0), 0u) << parseFailure->message;
    }
  }
}

// The ground model's lines: kavelsim moves the aircraft, and a scenario places it.
TEST(GroundLines, SetupPositionAndExpectations) {
  const Scenario s = parsed(
      "ground on\n"
      "ground start 55.5912 63.2611 heading 350\n"
      "ground towSpeedPerUnit = 0.5\n"
      "ground brakeHolds = off\n"
      "@10 position -33.9 151.2 heading 90\n"
      "run 100\n"
      "expect ground within 30 m of anchor \"Gauges/TUG/apron.dat\" at end\n"
      "expect ground within 5 m of 55.6011 63.2611 in 20..80\n"
      "expect ground never within 20 m of anchor \"Gauges/TUG/apron.dat\"\n"
      "expect ground heading 90 within 3 at 50 never\n"
      "expect ground stopped\n");
  EXPECT_TRUE(s.ground.on);
  ASSERT_TRUE(s.ground.start.has_value());
  EXPECT_EQ(s.ground.start->heading, 350.0);
  EXPECT_EQ(s.ground.parameters.towSpeedPerUnit, 0.5);
  // brakeHolds takes the words on and off, unlike the other parameters here, which take numbers.
  EXPECT_FALSE(s.ground.parameters.brakeHolds);
  // Left unset by the text, so the default shows.
  EXPECT_EQ(s.ground.parameters.pushSpeed, 1.11);
  ASSERT_EQ(s.actions.size(), 1u);
  EXPECT_EQ(s.actions[0].kind, Action::Kind::Position);
  EXPECT_EQ(s.actions[0].place.latitude, -33.9);
  EXPECT_EQ(s.actions[0].place.longitude, 151.2);
  ASSERT_EQ(s.expectations.size(), 5u);
  const GroundCondition& end = s.expectations[0].ground;
  // The three flags are independent: an anchor as the target, the end of the run as the time, and
  // no negation.
  EXPECT_TRUE(end.ofAnchor && end.atEnd && !end.never);
  EXPECT_EQ(end.anchorFile, "Gauges/TUG/apron.dat");
  // The end has already been turned into tick 100, the count of the run line, so the range can be
  // used without looking at the flag.
  EXPECT_EQ(s.expectations[0].range->first, 100);
  EXPECT_EQ(s.expectations[1].ground.place.latitude, 55.6011);
  EXPECT_EQ(s.expectations[1].range->last, 80);
  EXPECT_TRUE(s.expectations[2].ground.never);
  // Negation alone does not fill in a range.
  EXPECT_FALSE(s.expectations[2].range.has_value());
  EXPECT_EQ(s.expectations[3].ground.what, GroundCondition::What::Heading);
  // The number after `within` is a distance in metres for places, but for a heading it is the
  // tolerance and takes no unit.
  EXPECT_EQ(s.expectations[3].ground.tolerance, 3.0);
  EXPECT_TRUE(s.expectations[3].ground.never);
  EXPECT_EQ(s.expectations[4].ground.what, GroundCondition::What::Stopped);
  // Without the model, a scenario may still place the aircraft.
  EXPECT_FALSE(parsed("@0 position 55.6 63.27 heading 0\nrun 1\n").ground.on);
}

// Messages are compared in full, so the list of ground parameters appears in two of them and must
// follow any new parameter. `accel` excludes zero but includes 1000.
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
      {"ground on\nrun 10\nexpect ground within 5 of 1 2\n",
       "t.scn:3: a distance is in metres, written so: `within 5 m of ...`, not `within 5 of`"},
      {"ground on\nrun 10\nexpect ground stopped at 11\n", "t.scn:3: tick 11 is after the end of the run (tick 10)"},
      {"ground on\nrun 10\nexpect ground stopped at end in 1..2\n", "t.scn:3: two ranges"},
      {"ground on\nrun 10\nexpect ground stopped once\n",
       "t.scn:3: unexpected 'once' in expect ground: expected at T, at end, in A..B or never"},
      {"ground on\nrun 10\nexpect ground within 5 m of anchor \"../a.dat\"\n",
       "t.scn:3: path '../a.dat' leaves the simulator folder ('..')"},
  };
  // The scenario text is streamed so that a failing case can be recognised in the output.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

// With the model on, a write of the position tokens that gives no place is refused as written; without
// it, the module may be fed anything.
TEST(GroundLines, TokenWritesThatGiveNoPlace) {
  // The part of the message shared by the cases; each puts the line number, token and value in
  // front of it.
  const std::string place = " gives the ground model no place (tokens 71, 72 and 86 take finite values, token 71 at most "
                            "10001750 m from the equator); `position LAT LON heading H` writes all three";
  const struct {
    const char* text;
    // A std::string and not a pointer, since the messages are joined at run time and the joined
    // text has to be owned by the table.
    std::string message;
  } cases[] = {
      {"ground on\n@5 token 72 = inf\nrun 10\n", "t.scn:2: token 72 = inf" + place},
      {"ground on\n@5 token 86 = nan\nrun 10\n", "t.scn:2: token 86 = nan" + place},
      {"ground on\n@5 token 71 = 1e308\nrun 10\n", "t.scn:2: token 71 = 1e+308" + place},
      {"ground on\n@5 token 71 = -10001751\nrun 10\n", "t.scn:2: token 71 = -10001751" + place},
      {"ground on\n@1..5 ramp token 72 0 -> -inf\nrun 10\n", "t.scn:2: token 72 = -inf" + place},
  };
  // Values are shown in the shortest number form, so the written 1e308 comes back as 1e+308. For a
  // ramp the end value is the one named: 0 is fine, -inf is not.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
  // The same kind of values with the model off: both actions are kept.
  EXPECT_EQ(parsed("@5 token 72 = inf\n@5 token 71 = 1e308\nrun 10\n").actions.size(), 2u);
  // The limit itself is allowed: 10001750 passes where -10001751 above fails by one metre. Token
  // 72 has to be finite but has no such bound, so 1e300 is accepted.
  EXPECT_EQ(parsed("ground on\n@5 token 71 = 10001750\n@5 token 72 = 1e300\nrun 10\n").actions.size(), 2u);
}

// What a newcomer writes first, and what kavelsim says of it: the mistake and the way to write it.
TEST(ScenarioParser, TheFirstMistakesSayHowToWriteIt) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"run 10\nexpect var \"Seat Belts\" == 1\n",
       "t.scn:2: expected value, found '=' (one '=' stands between a name and its value: `= 1`; there is no other "
       "comparison)"},
      {"@1 var \"Seat Belts\" => 1\nrun 10\n",
       "t.scn:1: expected value, found '>' (one '=' stands between a name and its value: `= 1`; there is no other "
       "comparison)"},
      {"run 10\nexpect wave \"x.wav\" flags\n", "t.scn:2: 'flags' needs its value: `flags F`"},
      {"run 10\nexpect key 66466 value\n", "t.scn:2: 'value' needs its value: `value V`"},
      {"run 10\nexpect key 66466 at\n", "t.scn:2: 'at' needs its value: `at T`"},
      {"run 10\nexpect key 66466 count\n", "t.scn:2: 'count' needs its value: `count N`"},
      {"ground on\nrun 10\nexpect ground within 20 of anchor \"a.dat\"\n",
       "t.scn:3: a distance is in metres, written so: `within 20 m of ...`, not `within 20 of`"},
      {"ground on\nrun 10\nexpect ground within 20\n", "t.scn:3: a distance is in metres, written so: `within 20 m of ...`"},
      {"rate 0\nrun 1\n", "t.scn:1: rate 0 is out of range (a rate is 0.001 to 1000000 ticks per second)"},
  };
  // The two distance cases differ at the end: the "not `within 20 of`" part appears when a word
  // follows the number, and is left out when the line stops there.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

// A misspelt `ground on` is one mistake, not one for each ground line after it.
TEST(ScenarioParser, AMisspeltGroundOnIsOneMistake) {
  const std::string text = "ground onn\nground start 45 10 heading 0\nrun 10\nexpect ground stopped\n";
  const ScenarioReading reading = readScenario(text, "t.scn");
  // Asserted so that errors[0] exists for the next check.
  ASSERT_EQ(reading.errors.size(), 1u);
  EXPECT_EQ(reading.errors[0].line, 1);
  // The counterpart: where no line tried to switch the model on, the complaint about `ground
  // start` must still appear, so the silence above may not be extended to all scenarios.
  EXPECT_EQ(failure("ground start 45 10 heading 0\nrun 10\n"), "t.scn:1: the ground model is off (add 'ground on')");
}

}  // namespace
}  // namespace kavelsim
