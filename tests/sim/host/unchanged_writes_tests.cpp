// A module write that leaves its variable as it was reaches only the listeners that hear such writes
// of that name, and is never made into an effect when none does; the host counts every write all the
// same, and a listener attached later is asked again.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "sim/host/panel_host.h"
#include "sim/trace/trace.h"

namespace kavelsim {
namespace {

// Hears the unchanged writes of one name (or of none), and keeps what it was handed.
class Hearing final : public EffectListener {
 public:
  explicit Hearing(std::string name) : name_(std::move(name)) {}
  void onEffect(const Effect& effect, const Trace& trace) override { lines.push_back(trace.textLine(effect)); }
  bool hearsUnchangedWrites(std::string_view name) const override { return name == name_; }
  std::vector<std::string> lines;

 private:
  std::string name_;
};

TEST(UnchangedWrites, ReachOnlyTheListenersThatHearThemAndAreCountedAlways) {
  Trace trace;
  Hearing none("");
  trace.attach(none);
  PanelHost host(trace);
  const std::int32_t door = host.create("door");
  const std::int32_t light = host.create("light");
  for (int i = 0; i < 3; ++i) {
    host.setVariable(door, 1.0);   // a change, then the same twice
    host.setVariable(light, 0.0);  // the same value it was made with
  }
  EXPECT_EQ(none.lines, (std::vector<std::string>{"0\tstart\tset\tdoor = 1"}));
  EXPECT_EQ(host.moduleWrites("door"), 3u);
  EXPECT_EQ(host.moduleWrites("light"), 3u);

  Hearing lights("light");  // attached later: the variables are asked again
  trace.attach(lights);
  host.setVariable(door, 1.0);
  host.setVariable(light, 0.0);
  host.setVariable(light, 2.0);
  const std::vector<std::string> heard = {"0\tstart\tset\tlight = 0", "0\tstart\tset\tlight = 2"};
  EXPECT_EQ(none.lines.size(), 3u);  // what someone hears goes to every listener, as before
  EXPECT_EQ(lights.lines, heard);

  trace.detach(lights);
  host.setVariable(light, 2.0);
  EXPECT_EQ(none.lines.size(), 3u);
  EXPECT_EQ(host.moduleWrites("light"), 6u);
}

}  // namespace
}  // namespace kavelsim
