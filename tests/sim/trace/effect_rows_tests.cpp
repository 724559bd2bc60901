// Each effect kind's record is its whole description: the words an expectation names it by read
// into a pattern that its example answers and a near miss does not, and the example is written in
// both trace forms as the documents show it. The documents' tables are the ones the records make.
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "sim/scenario/parser.h"
#include "sim/trace/effect_tables.h"
#include "sim/trace/trace.h"

namespace kavelsim {
namespace {

// Checks the effect kinds from both sides: as records written to the trace and as patterns parsed
// from the words of an expectation. Each case joins a kind's own example with hand-written words,
// lines and a near miss; the first test sends these through the trace writer, the scenario parser
// and the matcher, and ends by requiring a case for every kind. A second test pins the grades of
// closeness between match and mismatch, and the last looks for the generated tables in the
// documents.
struct KindCase {
  std::string_view kind;
  std::string expectation;  // the words after `expect`; empty for a kind no expectation names
  std::int64_t tick;
  std::string source;
  EffectFields example;
  EffectFields nearMiss;  // of the same kind, which the expectation does not take
  std::string text;
  std::string json;
};

// Kind is deduced from the near miss, so that one argument picks the record whose name and example
// are used, and the near miss cannot be of another kind. Tick, source and fields come from the
// record; the words and both written lines are spelled out by the caller, so a changed example
// shows up as a difference.
template <typename Kind>
KindCase caseOf(std::string expectation, Kind nearMiss, std::string text, std::string json) {
  const ExampleLine<Kind> example = Kind::example();
  return KindCase{Kind::kName,          std::move(expectation), example.tick,    std::string(example.source),
                  example.fields,       nearMiss,               std::move(text), std::move(json)};
}

const std::vector<KindCase>& kindCases() {
  // Built once, on the first call. Each near miss keeps most of its example: the wave has the same
  // path but flags 1 instead of 17, the ipc entry the same offset but a read instead of a write.
  // The JSON is in raw strings, so its doubled backslashes are JSON's own escapes, while the words
  // and the text line hold single ones. The ipc offset is hexadecimal in text and decimal in JSON:
  // 0x282C is 10284.
  static const std::vector<KindCase> cases = {
      caseOf("command \"play gauges\\Kavel_cfg\\crew\\bi_geardn.wav\"", CommandEffect{"play other.wav"},
             "812\tCrew\tcommand\tplay gauges\\Kavel_cfg\\crew\\bi_geardn.wav",
             R"({"tick":812,"source":"Crew","kind":"command","args":{"text":"play gauges\\Kavel_cfg\\crew\\bi_geardn.wav"}})"),
      caseOf("wave \"gauges\\Kavel_cfg\\sound\\ai9_start.wav\" flags 17",
             WaveEffect{"gauges\\Kavel_cfg\\sound\\ai9_start.wav", 1},
             "3\tAI9\twave\tgauges\\Kavel_cfg\\sound\\ai9_start.wav 17",
             R"({"tick":3,"source":"AI9","kind":"wave","args":{"path":"gauges\\Kavel_cfg\\sound\\ai9_start.wav","flags":17}})"),
      caseOf("box \"oo\"", BoxEffect{"o"}, "812\tCrew\tbox\too",
             R"({"tick":812,"source":"Crew","kind":"box","args":{"text":"oo"}})"),
      caseOf("key 66466 value 0", KeyEffect{66466, 1}, "0\tstart\tkey\t66466 0",
             R"({"tick":0,"source":"start","kind":"key","args":{"id":66466,"value":0}})"),
      caseOf("pause 10", PauseEffect{11}, "2501\tTug\tpause\t10",
             R"({"tick":2501,"source":"Tug","kind":"pause","args":{"ms":10}})"),
      caseOf("window close 125", WindowEffect{126}, "17\tPan\twindow\tclose 125",
             R"({"tick":17,"source":"Pan","kind":"window","args":{"action":"close","id":125}})"),
      caseOf("set \"3D Crew\" = 1", SetEffect{"3D Crew", 0.0, true, -1}, "0\tstart\tset\t3D Crew = 1",
             R"({"tick":0,"source":"start","kind":"set","args":{"name":"3D Crew","value":1}})"),
      caseOf("ipc write 0x282C \"0000000000000000\"",
             IpcEffect{IpcEntry::Read, 0x282C, 8, {}, {}}, "17\tPan\tipc\twrite 0x282C 0000000000000000",
             R"({"tick":17,"source":"Pan","kind":"ipc","args":{"op":"write","offset":10284,"bytes":"0000000000000000"}})"),
      caseOf("image Tug 1 2", ImageEffect{2, 2}, "300\tTug\timage\t1 2",
             R"({"tick":300,"source":"Tug","kind":"image","args":{"icon":1,"image":2}})"),
      caseOf("click Tug 1", ClickEffect{30, 10, 0}, "300\tTug\tclick\t30 10 1",
             R"({"tick":300,"source":"Tug","kind":"click","args":{"x":30,"y":10,"area":1}})"),
      caseOf("", GroundEffect{}, "5025\tground model\tground\tpush speed -0.013888888888888888 heading 0 order none lat 55.59999999305678 lon 63.27",
             R"({"tick":5025,"source":"ground model","kind":"ground","args":{"mode":"push","speed":-0.013888888888888888,"heading":0,"order":null,"lat":55.59999999305678,"lon":63.27}})"),
  };
  return cases;
}

// Goes through the real scenario parser, with the least scenario around the words, so the grammar
// is tested along with the pattern. A parse failure is recorded with its message and gives
// nullopt, on which the callers' ASSERT ends the test.
std::optional<EffectPattern> patternOf(const std::string& words) {
  auto result = parseScenario("panel Tug\nrun 10\nexpect " + words + "\n", "t.scn");
  if (const auto* failure = std::get_if<ParseFailure>(&result)) {
    ADD_FAILURE() << failure->message;
    return std::nullopt;
  }
  const Scenario& scenario = std::get<Scenario>(result);
  // Words that parse into something other than a single effect expectation give no pattern either.
  if (scenario.expectations.size() != 1 || scenario.expectations[0].kind != Expectation::Kind::Effect) return std::nullopt;
  return scenario.expectations[0].pattern;
}

TEST(EffectRows, EachKindsWordsTextJsonAndMatch) {
  std::set<std::string_view> covered;
  for (const KindCase& kindCase : kindCases()) {
    SCOPED_TRACE(std::string(kindCase.kind));
    // Noted before the early continue below, so a kind that no expectation names still counts as
    // covered.
    covered.insert(kindCase.kind);
    Trace trace;
    const std::uint32_t source = trace.addSource(kindCase.source);
    const Effect example{kindCase.tick, source, kindCase.example};
    // Same tick and source as the example, so only the fields can keep it from matching.
    const Effect nearMiss{kindCase.tick, source, kindCase.nearMiss};
    EXPECT_EQ(kindName(example.kind()), kindCase.kind);
    EXPECT_EQ(trace.textLine(example), kindCase.text);
    std::string json;
    trace.appendJsonLine(json, example);
    // The JSON form is appended with its line end, whereas textLine above is compared without one.
    EXPECT_EQ(json, kindCase.json + "\n");

    const auto& names = expectableKindNames();
    const bool named = std::find(names.begin(), names.end(), kindCase.kind) != names.end();
    // Holds in both directions: a kind that can be expected needs words in its case, and one that
    // cannot must leave them empty, as ground does.
    EXPECT_EQ(named, !kindCase.expectation.empty());
    if (kindCase.expectation.empty()) continue;
    const std::optional<EffectPattern> pattern = patternOf(kindCase.expectation);
    ASSERT_TRUE(pattern.has_value());
    // Patterns and effects have to number the kinds alike.
    EXPECT_EQ(pattern->index(), example.kind());
    const EffectContext context = trace.context(example);
    EXPECT_EQ(closeness(*pattern, example, context), Closeness::Match);
    EXPECT_NE(closeness(*pattern, nearMiss, context), Closeness::Match);
    // The expectation's subject is the example's: the checker files one under what it looks the other up by.
    const SubjectKey wanted = subjectOf(*pattern);
    const SubjectKey found = subjectOf(example);
    // For a gauge the wanted name is compared with the case's source name, as the effect itself
    // holds only the source's number. Any other subject has to agree in sort, text and number.
    if (found.by == SubjectKey::By::Gauge) {
      EXPECT_EQ(wanted.by, SubjectKey::By::Gauge);
      EXPECT_EQ(wanted.text, kindCase.source);
    } else {
      EXPECT_EQ(wanted.by, found.by);
      EXPECT_EQ(wanted.text, found.text);
      EXPECT_EQ(wanted.number, found.number);
    }
  }
  for (std::size_t kind = 0; kind < kEffectKinds; ++kind)
    EXPECT_TRUE(covered.contains(kindName(kind))) << kindName(kind) << " has no case here";
}

// The near misses a failure report tells apart: of the subject, of the kind, of another kind.
TEST(EffectRows, ClosenessTiers) {
  Trace trace;
  const std::uint32_t tug = trace.addSource("Tug");
  const std::uint32_t pan = trace.addSource("Pan");
  struct Tier {
    std::string expectation;
    std::uint32_t source;
    EffectFields effect;
    Closeness closeness;
  };
  // The rows show what counts as the subject. For a key it is the id: value 2 instead of 1 stays
  // SameSubject, id 66499 drops to SameKind. An image's subject includes its icon, so icon 1
  // against a wanted 2 is only SameKind, though the image number agrees. For ipc the offset is
  // enough, even when read meets write. A click without a gauge name takes any source here, and -0
  // matches 0.
  const Tier tiers[] = {
      {"key 66498 value 1", tug, KeyEffect{66498, 1}, Closeness::Match},
      {"key 66498 value 1", tug, KeyEffect{66498, 2}, Closeness::SameSubject},
      {"key 66498 value 1", tug, KeyEffect{66499, 1}, Closeness::SameKind},
      {"key 66498 value 1", tug, PauseEffect{66498}, Closeness::Other},
      {"click 1", pan, ClickEffect{1, 1, 1}, Closeness::Match},
      {"click Tug 1", pan, ClickEffect{1, 1, 1}, Closeness::SameKind},
      {"click Tug 1", tug, ClickEffect{1, 1, 2}, Closeness::SameSubject},
      {"click Tug none", tug, ClickEffect{1, 1, 0}, Closeness::Match},
      {"image Tug 2 1", tug, ImageEffect{1, 1}, Closeness::SameKind},
      {"set \"a\" = -0", tug, SetEffect{"a", 0.0, false, 3}, Closeness::Match},
      {"set \"a\" = 1", tug, SetEffect{"a", 0.0, false, 3}, Closeness::SameSubject},
      {"ipc read 0x7B80 1", tug, IpcEffect{IpcEntry::Write, 0x7B80, 1, "\x01", {}}, Closeness::SameSubject},
      {"ipc write 0x7B80 \"01\"", tug, IpcEffect{IpcEntry::Write, 0x7B80, 1, "\x01", {}}, Closeness::Match},
      {"command \"a\"", tug, CommandEffect{"b"}, Closeness::SameSubject},
  };
  for (const Tier& tier : tiers) {
    const std::optional<EffectPattern> pattern = patternOf(tier.expectation);
    ASSERT_TRUE(pattern.has_value()) << tier.expectation;
    const Effect effect{0, tier.source, tier.effect};
    EXPECT_EQ(closeness(*pattern, effect, trace.context(effect)), tier.closeness) << tier.expectation;
  }
}

// Read in binary so that the bytes compare unchanged. A file that cannot be opened gives an empty
// text, and the searches for the tables then fail.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// After a change of a kind's record, the documents take the tables it makes.
TEST(EffectRows, DocumentsHoldTheTablesTheRowsMake) {
  const std::string scenarios = fileText(std::string(KAVELSIM_SOURCE_DIR) + "/docs/scenarios.md");
  const std::string readme = fileText(std::string(KAVELSIM_SOURCE_DIR) + "/README.md");
  // Each table has to stand in its document as one unbroken run of the same characters, spacing
  // included; the text around it is free. A failure prints the whole table, ready to be copied in.
  EXPECT_NE(scenarios.find(expectationTable()), std::string::npos) << "docs/scenarios.md should hold\n" << expectationTable();
  EXPECT_NE(scenarios.find(traceKindTable()), std::string::npos) << "docs/scenarios.md should hold\n" << traceKindTable();
  EXPECT_NE(readme.find(jsonFieldsTable()), std::string::npos) << "README.md should hold\n" << jsonFieldsTable();
}

}  // namespace
}  // namespace kavelsim
