// What a whole tick of kavelsim costs with the real module loaded (the Kavelsys.gau of this build):
// for each of the eight gauges in gauge-table order, its update routine (the host walks its elements
// and calls its icons' update callbacks) and its gauge callback, through kavelsim's panel host, with
// the effects going into kavelsim's trace. This is the gauge part of kavelsim's tick (sim/host/simulation.cpp)
// without a scenario's actions. The cockpit is a climb with both crew switches on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/catalogue.h"
#include "sim/host/os_calls.h"
#include "sim/host/panel_host.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/trace/trace.h"
#include "tests/bench/batch_timer.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr std::uint32_t kInstallValue = 0;
constexpr std::uint32_t kCallbackValue = 0;
// The trace keeps every effect; a run of the benchmark stays within this many ticks.
constexpr benchmark::IterationCount kTicksPerRun = 200000;
constexpr benchmark::IterationCount kBatchRoundsPerRun = 100;
constexpr int kSettlingTicks = 16;
constexpr double kOn = 1.0;
constexpr double kClimbHeight = 3000.0;
constexpr double kClimbSpeed = 250.0;
constexpr char kStateFileFolder[] = "gauges/Kavel_cfg";

class RecordingEvents final : public kavelsim::HostEvents {
 public:
  explicit RecordingEvents(kavelsim::Trace& trace) : trace_(trace) {}
  void wave(const char* path, std::uint32_t flags) override { trace_.wave(path, flags); }
  void command(const char* text) override { trace_.command(text); }
  void messageBox(const char* text) override { trace_.box(text); }
  void pause(std::uint32_t milliseconds) override { trace_.pause(milliseconds); }
  platform::UtcTime clock() override { return platform::UtcTime{2006, 6, 2, 6, 12, 40, 0, 0}; }

 private:
  kavelsim::Trace& trace_;
};

// The module loaded, its start hook run and every gauge installed, as kavelsim's run starts.
class Panel {
 public:
  Panel() : events_(trace_), host_(trace_) {
    test::TempFolder::makeFolder(kStateFileFolder);
    std::string error;
    module_ = kavelsim::LoadedModule::load(KAVEL_BENCH_MODULE, error);
    if (!module_) throw std::runtime_error(error);
    table_ = kavelsim::readModuleTable(*module_, error);
    if (!table_) throw std::runtime_error(error);
    for (const kavelsim::GaugeEntry& entry : table_->gauges) sources_.push_back(trace_.addSource(entry.name));
    for (const NamedVariableInfo& info : kLookedUpVariables) host_.create(info.name);
    table_->panelServicesEntry->table = host_.services();
    kavelsim::installHostPlatform(*module_, events_);

    trace_.setSource(kavelsim::Trace::kStartSource);
    if (table_->linkage->moduleStart != nullptr) table_->linkage->moduleStart();
    // After the start hook, which loads the crew switches from the (missing) state file.
    host_.setFromPanel(var::kVirtCrewBI, kOn);
    host_.setFromPanel(var::kVirtCrew2P, kOn);
    host_.setToken(token::kMainPower, kOn);
    host_.setToken(token::kHeight, kClimbHeight);
    host_.setToken(token::kAirspeed, kClimbSpeed);
    for (std::size_t i = 0; i < gaugeCount(); ++i) {
      const GaugeHeader& header = *table_->gauges[i].header;
      enter(i);
      if (header.query != nullptr) header.query();
      if (header.install != nullptr) header.install(kInstallValue);
      if (header.initialize != nullptr) header.initialize();
    }
    for (int i = 0; i < kSettlingTicks; ++i) tick();
  }
  ~Panel() {
    kavelsim::removeHostPlatform();
    table_->panelServicesEntry->table = nullptr;
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  std::size_t gaugeCount() const { return table_->gauges.size(); }
  const std::string& gaugeName(std::size_t i) const { return table_->gauges[i].name; }

  // One gauge's part of the tick.
  void runGauge(std::size_t i) {
    GaugeHeader* header = table_->gauges[i].header;
    enter(i);
    if (header->update != nullptr) header->update();
    if (header->callback != nullptr) header->callback(header, kavelsim::serviceIdAt(tick_), kCallbackValue);
  }

  void tick() {
    trace_.setTick(tick_);
    for (std::size_t i = 0; i < gaugeCount(); ++i) runGauge(i);
    ++tick_;
  }

 private:
  void enter(std::size_t i) {
    trace_.setSource(sources_[i]);
    host_.setCurrentGauge(i);
  }

  test::TempFolder folder_;
  kavelsim::Trace trace_;
  RecordingEvents events_;
  kavelsim::PanelHost host_;
  std::unique_ptr<kavelsim::LoadedModule> module_;
  std::optional<kavelsim::ModuleTable> table_;
  std::vector<std::uint32_t> sources_;
  std::int64_t tick_ = 0;
};

void PanelHostTick(benchmark::State& state) {
  Panel panel;
  for (auto _ : state) panel.tick();
  state.counters["gauges"] = static_cast<double>(panel.gaugeCount());
}
BENCHMARK(PanelHostTick)->Iterations(kTicksPerRun);

// Whole ticks and each gauge's part take turns in batches: the counters are the cost of each per
// call and each gauge's share of the whole tick.
void PanelHostTickShares(benchmark::State& state) {
  Panel panel;
  BatchTotal whole;
  std::vector<BatchTotal> gauges(panel.gaugeCount());
  for (auto _ : state) {
    timeBatch(whole, [&] { panel.tick(); });
    for (std::size_t i = 0; i < gauges.size(); ++i) timeBatch(gauges[i], [&] { panel.runGauge(i); });
  }
  state.counters["tick_ns"] = whole.nanosecondsPerCall();
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    state.counters[panel.gaugeName(i) + "_ns"] = gauges[i].nanosecondsPerCall();
    state.counters[panel.gaugeName(i) + "/tick"] = ratio(gauges[i], whole);
  }
}
BENCHMARK(PanelHostTickShares)->Iterations(kBatchRoundsPerRun)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavel::bench
