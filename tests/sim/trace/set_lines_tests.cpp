// A variable's write line is written from what is kept of the variable's last line (all but the tick
// and the value): it must read as the general form does, whichever gauge writes, however its name is
// spelt (a name that needs escapes), and for a host whose names lie elsewhere.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/trace/trace.h"

namespace kavelsim {
namespace {

std::string general(const Trace& trace, const Effect& effect) {
  return std::to_string(effect.tick) + "\t" + trace.sourceName(effect.source) + "\tset\t" + Trace::arguments(effect);
}

TEST(SetLines, ReadAsTheGeneralFormWhoeverWritesAndHoweverTheNameIsSpelt) {
  Trace trace;
  const std::uint32_t crew = trace.addSource("Crew");
  const std::uint32_t cabin = trace.addSource("Stewardess");
  const std::string button = "bi kkp";
  const std::string odd = "odd\tname";  // escaped in the text trace
  std::string moved = "bi kkp";         // another host's copy of the same name, variable 0 there too
  const std::string other = "ab cde";   // and another name of its length as variable 0
  struct Write {
    std::uint32_t source;
    const std::string* name;
    std::int32_t variable;
    double value;
  };
  const std::vector<Write> writes = {{crew, &button, 0, 1.0},  {crew, &button, 0, 0.0},   {cabin, &button, 0, -2.5},
                                     {crew, &odd, 1, 1e300},   {crew, &odd, 1, 0.5},      {cabin, &odd, 1, 3.0},
                                     {crew, &moved, 0, 7.0},   {crew, &other, 0, 8.0},
                                     {crew, &button, 0, -0.0}};
  std::int64_t tick = 99;
  for (const Write& write : writes) {
    const Effect effect{tick++, write.source, SetEffect{*write.name, write.value, true, write.variable}};
    EXPECT_EQ(trace.textLine(effect), general(trace, effect));
  }
}

}  // namespace
}  // namespace kavelsim
