// No heap memory in a tick: every shipped scenario, the demo flight with all eight gauges placed
// among them, runs through kavelsim's host with the real module while every allocation of the
// program is watched; from the first tick to the last (gauge callbacks, icon updates and the mouse
// handlers of the scenario's clicks) neither the module nor the platform library may ask for any.
// So does a tug click over a route folder larger than a folder snapshot's fixed storage.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "sim/ground/ground_model.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/os/file_io.h"
#include "sim/scenario/parser.h"
#include "sim/trace/trace.h"
#include "tests/sim/tick_heap/heap_watch.h"
#include "tests/support/temp_folder.h"

namespace kavelsim {
namespace {

// Watching from the start of tick 0 to the end of the last tick, not the start and end hooks.
class TickSpan final : public TickWatcher {
 public:
  explicit TickSpan(std::int64_t ticks) : last_(ticks - 1) {}
  void startOfTick(std::int64_t tick, PanelHost&) override {
    if (tick == 0) kavel::heapwatch::start();
  }
  void endOfTick(std::int64_t tick, const PanelHost&) override {
    if (tick == last_) kavel::heapwatch::stop();
  }

 private:
  std::int64_t last_;
};

std::vector<std::string> shippedScenarios() {
  std::vector<std::string> paths;
  for (const char* folder : {"scenarios", "tests/scenarios"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(KAVEL_SOURCE_DIR) / folder))
      if (entry.path().extension() == ".scn") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The watch itself: the platform library's operator new (a profile read keeps the file in a string)
// and the C library's malloc on its behalf (a listing beyond the few kept in fixed storage is made
// in memory, through opendir) are both seen, and the host's own allocations are not.
TEST(HeapWatch, SeesThePlatformsAllocationsThroughNewAndMallocButNotTheHosts) {
  kavel::test::TempFolder folder;
  kavel::test::TempFolder::write("k.ini", "[P]\nK=1\n; longer than a string holds in place\n");
  kavel::test::TempFolder::write("r.dat", "1 2 3\n");
  kavel::heapwatch::watchObjects(reinterpret_cast<const void*>(&kavel::platform::textOpen),
                                 reinterpret_cast<const void*>(&kavel::platform::profileRead));
  char value[8];
  kavel::heapwatch::start();
  const std::string hosts(1000, 'x');
  std::vector<int> more(1000);
  kavel::heapwatch::stop();
  EXPECT_EQ(kavel::heapwatch::moduleAllocations(), 0u) << kavel::heapwatch::firstModuleAllocations();

  kavel::heapwatch::start();
  kavel::platform::profileRead("P", "K", "", value, sizeof value, "k.ini");
  kavel::heapwatch::stop();
  EXPECT_GT(kavel::heapwatch::moduleAllocations(), 0u);

  char name[kavel::platform::kListingNameSize];
  std::vector<kavel::platform::Listing*> listings;
  for (int i = 0; i < 3; ++i) listings.push_back(kavel::platform::listFirst("*.dat", name));
  kavel::heapwatch::start();
  listings.push_back(kavel::platform::listFirst("*.dat", name));
  kavel::heapwatch::stop();
  for (kavel::platform::Listing* listing : listings) {
    ASSERT_NE(listing, nullptr);
    kavel::platform::listClose(listing);
  }
  EXPECT_GT(kavel::heapwatch::moduleAllocations(), 0u);
  // The first was asked for by the C library (opendir), called by the platform.
  const std::string& first = kavel::heapwatch::firstModuleAllocations();
  const std::size_t platformFrame = first.find("libkavelplatform");
  EXPECT_LT(first.find("libc.so"), platformFrame) << first;
}

// The scenario flown with the real module in the current folder, every allocation of its ticks watched.
void flyWatched(const Scenario& scenario, Trace& trace) {
  std::string error;
  std::unique_ptr<LoadedModule> module = LoadedModule::load(KAVELSIM_REAL_MODULE, error);
  ASSERT_TRUE(module) << error;
  std::optional<ModuleTable> table = readModuleTable(*module, error);
  ASSERT_TRUE(table) << error;
  kavel::heapwatch::watchObjects(table->linkage, reinterpret_cast<const void*>(&kavel::platform::profileRead));
  TickSpan span(scenario.runTicks);
  {
    // A closed-loop flight with its ground model: the module's arrivals and the like are ticks too.
    std::optional<GroundModel> ground;
    if (scenario.ground.on) ground.emplace(scenario, trace);
    Simulation simulation(scenario, *table, *module, trace);
    simulation.watch(span);
    if (ground) ground->attach(trace, simulation);
    ASSERT_TRUE(simulation.run());
  }
  kavel::heapwatch::stop();
}

class TickHeap : public ::testing::TestWithParam<std::string> {};

TEST_P(TickHeap, NeitherTheModuleNorThePlatformAllocatesInATick) {
  const std::optional<std::string> text = readWholeFile(GetParam());
  ASSERT_TRUE(text.has_value());
  auto parsed = parseScenario(*text, GetParam());
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const Scenario& scenario = std::get<Scenario>(parsed);

  kavel::test::TempFolder folder;
  ASSERT_EQ(writeScenarioFiles(scenario), "");
  Trace trace;
  flyWatched(scenario, trace);
  EXPECT_EQ(kavel::heapwatch::moduleAllocations(), 0u)
      << "over " << scenario.runTicks << " ticks; the first:\n" << kavel::heapwatch::firstModuleAllocations();
}

// Counts the key events of one id.
class KeyCount final : public EffectListener {
 public:
  explicit KeyCount(std::uint32_t id) : id_(id) {}
  void onEffect(const Effect& effect, const Trace&) override {
    if (const auto* key = std::get_if<KeyEffect>(&effect.fields); key != nullptr && key->id == id_) ++count_;
  }
  int count() const { return count_; }

 private:
  std::uint32_t id_;
  int count_ = 0;
};

// More route files, and more bytes of their names, than a folder snapshot holds in its own storage
// (16,384 entries, 256 KiB): the click lists them all and reads each, the only near one last.
TEST(TickHeapLargeFolder, ATugClickOverMoreRouteFilesThanFixedStorageHoldsAsksForNone) {
  constexpr int kRouteFiles = 20000;
  constexpr char kScenario[] =
      "panel Tug\n"
      "@10 click Tug 30 70\n"  // back: with a route found, the straight push becomes a tow (key 66499)
      "run 8000\n";
  kavel::test::TempFolder folder;
  for (int i = 0; i < kRouteFiles; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Gauges/TUG/route_file_of_stand_%05d.dat", i);
    const bool near = i == kRouteFiles - 1;
    kavel::test::TempFolder::write(name, near ? "0 0.001 1\n0 0.0005 0 0.0008 0 0.001\n"
                                              : "12.5 " + std::to_string(1 + i % 170) + ".5 1\n0 1 0 1 0 1\n");
  }
  auto parsed = parseScenario(kScenario, "large_folder.scn");
  ASSERT_TRUE(std::holds_alternative<Scenario>(parsed));
  const Scenario& scenario = std::get<Scenario>(parsed);
  Trace trace;
  KeyCount tows(66499);
  trace.attach(tows);
  flyWatched(scenario, trace);
  EXPECT_EQ(kavel::heapwatch::moduleAllocations(), 0u) << "the first:\n" << kavel::heapwatch::firstModuleAllocations();
  EXPECT_EQ(tows.count(), 1) << "the click found no route: the last file was not read";
}

std::string testName(const ::testing::TestParamInfo<std::string>& scenario) {
  std::string name = std::filesystem::path(scenario.param).stem().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, TickHeap, ::testing::ValuesIn(shippedScenarios()), testName);

}  // namespace
}  // namespace kavelsim
