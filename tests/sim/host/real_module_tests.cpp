// kavelsim's host against the real Kavelsys.gau: the element-list routines hand the host its own
// value and root, and the off-image icons of "AI9", "Sound" and "Aircond" run on every update.
#include <memory>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "sim/host/panel_host.h"
#include "sim/host/simulation.h"
#include "sim/interface/gauges.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/scenario/parser.h"
#include "tests/sim/trace_lines.h"

namespace kavelsim {
namespace {

// Checks gauge modules by loading them, reading their gauge table and driving them against a host.
// One test calls the gauge headers' routines directly with a PanelHost, whose services must be in
// panelServicesEntry before the first call, since the routines reach the host through it. The
// scenario tests parse a short panel script and let a Simulation run it, then judge the run by the
// host's counters or by the lines TraceLines recorded.
struct Loaded {
  std::unique_ptr<LoadedModule> module;
  ModuleTable table;
};

// Failures are reported with EXPECT, so the caller goes on with whatever came back: a null module,
// or a module with an empty table.
Loaded load(const char* path) {
  std::string error;
  Loaded loaded;
  loaded.module = LoadedModule::load(path, error);
  EXPECT_TRUE(loaded.module) << error;
  if (!loaded.module) return loaded;
  auto table = readModuleTable(*loaded.module, error);
  EXPECT_TRUE(table.has_value()) << error;
  if (table) loaded.table = *table;
  return loaded;
}

// kavelsim's row of each gauge is the module's: its name in table order and the bitmap its face shows.
TEST(RealModule, EachGaugeRowIsTheModulesGauge) {
  const Loaded loaded = load(KAVELSIM_REAL_MODULE);
  // The loop indexes both lists by i, so their lengths must agree first.
  ASSERT_EQ(loaded.table.gauges.size(), std::size(kGaugeRows));
  for (std::size_t i = 0; i < std::size(kGaugeRows); ++i) {
    const GaugeEntry& entry = loaded.table.gauges[i];
    EXPECT_EQ(entry.name, kGaugeRows[i].name);
    ASSERT_NE(entry.header, nullptr);
    ASSERT_NE(entry.header->elementList, nullptr);
    ASSERT_NE(entry.header->elementList[0], nullptr);
    EXPECT_EQ(entry.header->elementList[0]->resourceId, kGaugeRows[i].face) << entry.name;
    // Compared by address: the lookups must return this very row, so two rows sharing a name or a
    // user would fail.
    EXPECT_EQ(gaugeRow(entry.name), &kGaugeRows[i]);
    EXPECT_EQ(gaugeRowOfUser(kGaugeRows[i].user), &kGaugeRows[i]);
  }
}

TEST(RealModule, ElementListRoutinesPassTheHostsValueAndRootThrough) {
  Loaded loaded = load(KAVELSIM_REAL_MODULE);
  ASSERT_EQ(loaded.table.gauges.size(), 8u);
  Trace trace;
  PanelHost host(trace);
  loaded.table.panelServicesEntry->table = host.services();
  for (const GaugeEntry& gauge : loaded.table.gauges) {
    SCOPED_TRACE(gauge.name);
    const GaugeHeader& header = *gauge.header;
    ElementHeader* root = header.elementList[0];
    for (const std::uint32_t value : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
      header.install(value);
      EXPECT_EQ(host.stageRecord(Stage::Install).lastValue, value);
      EXPECT_EQ(host.stageRecord(Stage::Install).lastRoot, root);
      // The xor sets generate's value apart from install's, such as 0x5A5A5A5A after 0, so an echo
      // of the install value cannot pass.
      header.generate(value ^ 0x5A5A5A5Au);
      EXPECT_EQ(host.stageRecord(Stage::Generate).lastValue, value ^ 0x5A5A5A5Au);
      EXPECT_EQ(host.stageRecord(Stage::Generate).lastRoot, root);
    }
    const struct {
      ElementListRoutine routine;
      Stage stage;
    } stages[] = {{header.query, Stage::Query},
                  {header.initialize, Stage::Initialize},
                  {header.update, Stage::Update},
                  {header.draw, Stage::Draw},
                  {header.kill, Stage::Kill}};
    for (const auto& s : stages) {
      // All gauges share one host and its counts add up, so each call is measured from the count
      // just before it.
      const std::uint64_t before = host.stageRecord(s.stage).calls;
      s.routine();
      EXPECT_EQ(host.stageRecord(s.stage).calls, before + 1);
      EXPECT_EQ(host.stageRecord(s.stage).lastRoot, root);
    }
  }
  // The host is destroyed before the module, since loaded was declared first, so the module must
  // not keep the host's table.
  loaded.table.panelServicesEntry->table = nullptr;
}

TEST(RealModule, OffImageIconsRunOnEveryUpdate) {
  Loaded loaded = load(KAVELSIM_REAL_MODULE);
  auto parsed = parseScenario("panel AI9 Sound Aircond Tug Pan\nrun 250\n", "icons.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const Scenario& scenario = std::get<Scenario>(parsed);
  Trace trace;
  test::TraceLines recorded(trace);
  {
    Simulation simulation(scenario, loaded.table, *loaded.module, trace);
    simulation.run();
    // The index is the gauge's place on the panel line, and the count sums its icons: Tug's two
    // give 500 over 250 ticks. The host belongs to the simulation, so it is read inside the block.
    EXPECT_EQ(simulation.host().iconUpdates(0), 250u);      // AI9: one icon
    EXPECT_EQ(simulation.host().iconUpdates(1), 250u);      // Sound
    EXPECT_EQ(simulation.host().iconUpdates(2), 250u);      // Aircond
    EXPECT_EQ(simulation.host().iconUpdates(3), 2u * 250);  // Tug: two lever icons
    EXPECT_EQ(simulation.host().iconUpdates(4), 0u);        // Pan: no icons
    EXPECT_EQ(simulation.host().stageRecord(Stage::Update).calls, 5u * 250);
    EXPECT_EQ(simulation.host().stageRecord(Stage::Install).calls, 5u);
    EXPECT_EQ(simulation.host().stageRecord(Stage::Kill).calls, 5u);
  }
  // The first image of each icon is traced once; the off-image icons always show their only image.
  std::vector<std::string> images;
  for (std::size_t i = 0; i < recorded.lines.size(); ++i)
    if (recorded.kinds[i] == kindIndex<ImageEffect>()) images.push_back(recorded.lines[i]);
  EXPECT_EQ(images, (std::vector<std::string>{"0\tAI9\timage\t1 0", "0\tSound\timage\t1 0", "0\tAircond\timage\t1 0",
                                              "0\tTug\timage\t1 1", "0\tTug\timage\t2 1"}));
}

// Were the last image remembered per gauge name, the second gauge's would look unchanged and go
// untraced. So the image lines come in pairs, at tick 0 and again when the variable becomes 2 at
// tick 3.
TEST(ProbeModule, TheSameGaugeTwiceKeepsItsIconImagesApart) {
  Loaded loaded = load(KAVELSIM_PROBE_MODULE);
  auto parsed = parseScenario("panel Icons Icons\n@3 var \"probe icon\" = 2\nrun 5\n", "twice.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  Trace trace;
  test::TraceLines recorded(trace);
  Simulation simulation(std::get<Scenario>(parsed), loaded.table, *loaded.module, trace);
  simulation.run();
  // The simulation is still alive here, so the end lines at tick 5 come from run(), not from its
  // destruction.
  const std::vector<std::string>& lines = recorded.lines;
  // Icons 1 and 4 follow "probe icon"; icon 3 has no update callback and shows nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "0\tstart\tset\tprobe started = 1", "0\tstart\tkey\t70000 1",
                       "0\tIcons\timage\t1 0", "0\tIcons\timage\t2 0", "0\tIcons\timage\t4 0",
                       "0\tIcons\timage\t1 0", "0\tIcons\timage\t2 0", "0\tIcons\timage\t4 0",
                       "3\tIcons\timage\t1 2", "3\tIcons\timage\t1 2",
                       "5\tend\tkey\t70001 2", "5\tend\tcommand\tplay gauges\\probe\\end.wav"}));
}

}  // namespace
}  // namespace kavelsim
