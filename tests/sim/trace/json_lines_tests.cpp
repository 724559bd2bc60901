// The JSON lines trace is strict JSON whatever the module's texts hold, and the text trace keeps a
// text on its line and in its column.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "sim/trace/trace.h"
#include "tests/sim/soak/json_check.h"

namespace kavelsim {
namespace {

class LastLines final : public EffectListener {
 public:
  void onEffect(const Effect& effect, const Trace& trace) override {
    // The trace appends to these strings, so without clearing, earlier lines would stay in front
    // and the comparisons of whole strings would fail.
    text.clear();
    json.clear();
    trace.appendTextLine(text, effect);
    trace.appendJsonLine(json, effect);
  }
  std::string text;
  std::string json;
};

TEST(JsonLines, EveryTextAndNumberIsStrictJson) {
  Trace trace;
  LastLines last;
  trace.attach(last);
  trace.setSource(trace.addSource("Odd\t\"name\""));
  // The space after \x7F ends the escape; the e of end right behind it would be read as one more
  // hex digit.
  trace.command("say \"hi\"\\\t\x01 \x7F end");
  EXPECT_EQ(last.json, "{\"tick\":0,\"source\":\"Odd\\u0009\\\"name\\\"\",\"kind\":\"command\","
                       "\"args\":{\"text\":\"say \\\"hi\\\"\\\\\\u0009\\u0001 \\u007F end\"}}\n");
  // The text form writes the tab inside the name as \x09, since bare tabs part the columns, and
  // leaves quotes and the single backslash as they are.
  EXPECT_EQ(last.text, "0\tOdd\\x09\"name\"\tcommand\tsay \"hi\"\\\\x09\\x01 \\x7F end\n");
  EXPECT_TRUE(isTraceObject(last.json.substr(0, last.json.size() - 1)));
  for (const double value : {0.0, -0.0, 1e300, -2.5, 1e-320, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    trace.set("v", value, true);
    EXPECT_TRUE(isTraceObject(last.json.substr(0, last.json.size() - 1))) << last.json;
  }
  // The length is given because the first byte is zero: from the literal alone the string would be
  // empty.
  trace.ipcWrite(0x282C, std::string("\x00\xFF", 2));
  EXPECT_EQ(last.json, "{\"tick\":0,\"source\":\"Odd\\u0009\\\"name\\\"\",\"kind\":\"ipc\","
                       "\"args\":{\"op\":\"write\",\"offset\":10284,\"bytes\":\"00FF\"}}\n");
  // The checker must itself refuse a bare nan, a raw tab and a leading zero, or its approvals
  // above would prove nothing.
  EXPECT_FALSE(isTraceObject("{\"tick\":1,\"source\":\"a\",\"kind\":\"set\",\"args\":{\"value\":nan}}"));
  EXPECT_FALSE(isTraceObject("{\"tick\":1,\"source\":\"a\tb\",\"kind\":\"set\",\"args\":{}}"));
  EXPECT_FALSE(isTraceObject("{\"tick\":01,\"source\":\"a\",\"kind\":\"set\",\"args\":{}}"));
}

}  // namespace
}  // namespace kavelsim
