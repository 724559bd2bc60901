// The nearest lines of a failure report are printed after the run, long after the module's strings
// of the moment changed: they show each effect's texts as they were.
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "sim/expect/failure_lines.h"

namespace kavelsim {
namespace {

TEST(NearestLines, ShowTheTextsOfTheirMomentAfterTheModuleReusedItsBuffers) {
  Trace trace;
  NearestLines nearest(TickRange{100, 200});
  std::string command = "play gauges\\a.wav";
  std::string name = "Tug State";
  std::string reason = "block too long";
  nearest.offer(Effect{10, 0, CommandEffect{command}}, trace, Closeness::Other);
  nearest.offer(Effect{11, 0, SetEffect{name, 2.5, true}}, trace, Closeness::Other);
  nearest.offer(Effect{12, 0, IpcEffect{IpcEntry::Refused, 0, 0, {}, reason}}, trace, Closeness::Other);
  nearest.offer(Effect{13, 0, KeyEffect{66466, 1}}, trace, Closeness::Other);
  command.assign(command.size(), 'x');
  name.assign(name.size(), 'y');
  reason.assign(reason.size(), 'z');

  // Kept lines are moved about with the checker's records; they keep their texts.
  NearestLines moved = std::move(nearest);
  std::ostringstream report;
  moved.print(report, "none");
  EXPECT_EQ(report.str(),
            "  nearest trace lines:\n"
            "    10\tstart\tcommand\tplay gauges\\a.wav\n"
            "    11\tstart\tset\tTug State = 2.5\n"
            "    12\tstart\tipc\trefused block too long\n"
            "    13\tstart\tkey\t66466 1\n");
}

}  // namespace
}  // namespace kavelsim
