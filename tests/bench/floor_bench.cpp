// An honest floor: what the host's own services cost each gauge. Over ticks of the demo flight every
// host-service call each gauge makes is recorded with its arguments (and the ticks' call lists are
// checked for repeating); then, at that point of the flight, batches of the real gauge and of a
// replay of its recorded calls into the same host, with no logic at all, take turns. module/floor
// near 1 means a gauge costs little more than the services it cannot do without; the whole tick is
// measured the same way. A second figure sets kavelsim's whole tick (actions, trace writer,
// expectations) against the module's floor: what the substitute simulator costs on top.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "sim/expect/expectations.h"
#include "sim/host/panel_host.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/os/file_io.h"
#include "sim/scenario/parser.h"
#include "sim/trace/trace.h"
#include "tests/bench/batch_timer.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr std::int64_t kRecordedTicks = 64;
constexpr int kRounds = 200;
constexpr std::int64_t kTimedTicks = 4000;  // of kavelsim's own loop, after the batches
constexpr std::int32_t kServiceId = 0;

enum class Service : std::uint8_t {
  Token, Key, Check, Register, Get, Set, Visible, Close, Query, Initialize, Update, Draw, Kill, Install, Generate
};

struct Call {
  Service service;
  const void* pointer;  // name, record or root
  std::uint32_t a;
  std::uint32_t b;
  double value;
};

// --- Recording ----------------------------------------------------------------------------------------

const HostPanelServices* real = nullptr;
const kavelsim::PanelHost* recordingHost = nullptr;
std::vector<std::vector<std::vector<Call>>>* recording = nullptr;  // [tick][gauge] -> calls

void note(Service service, const void* pointer, std::uint32_t a = 0, std::uint32_t b = 0, double value = 0.0) {
  (*recording).back()[recordingHost->currentGauge()].push_back(Call{service, pointer, a, b, value});
}

void KAVEL_CALL recordToken(TokenVariable* record) {
  note(Service::Token, record);
  real->lookupTokenVariable(record);
}
std::int32_t KAVEL_CALL recordKey(std::uint32_t id, std::uint32_t value) {
  note(Service::Key, nullptr, id, value);
  return real->triggerKeyEvent(id, value);
}
std::int32_t KAVEL_CALL recordCheck(const char* name) {
  note(Service::Check, name);
  return real->checkNamedVariable(name);
}
std::int32_t KAVEL_CALL recordRegister(const char* name) {
  note(Service::Register, name);
  return real->registerNamedVariable(name);
}
double KAVEL_CALL recordGet(std::int32_t id) {
  note(Service::Get, nullptr, static_cast<std::uint32_t>(id));
  return real->getNamedVariableValue(id);
}
void KAVEL_CALL recordSet(std::int32_t id, double value) {
  note(Service::Set, nullptr, static_cast<std::uint32_t>(id), 0, value);
  real->setNamedVariableValue(id, value);
}
std::uint32_t KAVEL_CALL recordVisible(std::uint32_t id) {
  note(Service::Visible, nullptr, id);
  return real->isPanelWindowVisible(id);
}
void KAVEL_CALL recordClose(std::uint32_t id) {
  note(Service::Close, nullptr, id);
  real->closePanelWindow(id);
}
template <Service S, auto Member>
void KAVEL_CALL recordStage(ElementHeader* root) {
  note(S, root);
  (real->*Member)(root);
}
template <Service S, auto Member>
void KAVEL_CALL recordValueStage(ElementHeader* root, std::uint32_t value) {
  note(S, root, value);
  (real->*Member)(root, value);
}

HostPanelServices recordingTable() {
  HostPanelServices table{};
  table.lookupTokenVariable = recordToken;
  table.triggerKeyEvent = recordKey;
  table.checkNamedVariable = recordCheck;
  table.registerNamedVariable = recordRegister;
  table.getNamedVariableValue = recordGet;
  table.setNamedVariableValue = recordSet;
  table.isPanelWindowVisible = recordVisible;
  table.closePanelWindow = recordClose;
  table.elementListQuery = recordStage<Service::Query, &HostPanelServices::elementListQuery>;
  table.elementListInitialize = recordStage<Service::Initialize, &HostPanelServices::elementListInitialize>;
  table.elementListUpdate = recordStage<Service::Update, &HostPanelServices::elementListUpdate>;
  table.elementListDraw = recordStage<Service::Draw, &HostPanelServices::elementListDraw>;
  table.elementListKill = recordStage<Service::Kill, &HostPanelServices::elementListKill>;
  table.elementListInstall = recordValueStage<Service::Install, &HostPanelServices::elementListInstall>;
  table.elementListGenerate = recordValueStage<Service::Generate, &HostPanelServices::elementListGenerate>;
  return table;
}

// --- Replay -------------------------------------------------------------------------------------------

// During a replay the icons answer at once with the image they last gave: the host's walk of the
// element list is the host's cost, the icons' logic is the module's (its own host calls are replayed
// from the recording).
struct Icon {
  IconElement* icon;
  ElementUpdateCallback logic;
  double last;
};
std::vector<Icon> icons;

double KAVEL_CALL iconAnswer(ElementHeader* element) {
  for (const Icon& icon : icons)
    if (&icon.icon->header == element) return icon.last;
  return 0.0;
}
double KAVEL_CALL iconRecorded(ElementHeader* element) {
  for (Icon& icon : icons)
    if (&icon.icon->header == element) return icon.last = icon.logic(element);
  return 0.0;
}

void findIcons(ElementHeader* element) {
  if (element == nullptr) return;
  if (element->kind == KAVEL_ELEMENT_ICON) {
    auto* icon = reinterpret_cast<IconElement*>(element);
    if (icon->update != nullptr) icons.push_back(Icon{icon, icon->update, 0.0});
  }
  if (element->children != nullptr)
    for (ElementHeader* const* child = element->children; *child != nullptr; ++child) findIcons(*child);
}

void setIcons(ElementUpdateCallback callback) {
  for (Icon& icon : icons) icon.icon->update = callback == nullptr ? icon.logic : callback;
}

void replay(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    switch (call.service) {
      case Service::Token: real->lookupTokenVariable(static_cast<TokenVariable*>(const_cast<void*>(call.pointer))); break;
      case Service::Key: benchmark::DoNotOptimize(real->triggerKeyEvent(call.a, call.b)); break;
      case Service::Check: benchmark::DoNotOptimize(real->checkNamedVariable(static_cast<const char*>(call.pointer))); break;
      case Service::Register:
        benchmark::DoNotOptimize(real->registerNamedVariable(static_cast<const char*>(call.pointer)));
        break;
      case Service::Get: benchmark::DoNotOptimize(real->getNamedVariableValue(static_cast<std::int32_t>(call.a))); break;
      case Service::Set: real->setNamedVariableValue(static_cast<std::int32_t>(call.a), call.value); break;
      case Service::Visible: benchmark::DoNotOptimize(real->isPanelWindowVisible(call.a)); break;
      case Service::Close: real->closePanelWindow(call.a); break;
      case Service::Query: real->elementListQuery(static_cast<ElementHeader*>(const_cast<void*>(call.pointer))); break;
      case Service::Initialize:
        real->elementListInitialize(static_cast<ElementHeader*>(const_cast<void*>(call.pointer)));
        break;
      case Service::Update: real->elementListUpdate(static_cast<ElementHeader*>(const_cast<void*>(call.pointer))); break;
      case Service::Draw: real->elementListDraw(static_cast<ElementHeader*>(const_cast<void*>(call.pointer))); break;
      case Service::Kill: real->elementListKill(static_cast<ElementHeader*>(const_cast<void*>(call.pointer))); break;
      case Service::Install:
        real->elementListInstall(static_cast<ElementHeader*>(const_cast<void*>(call.pointer)), call.a);
        break;
      case Service::Generate:
        real->elementListGenerate(static_cast<ElementHeader*>(const_cast<void*>(call.pointer)), call.a);
        break;
    }
  }
}

bool sameCalls(const std::vector<Call>& a, const std::vector<Call>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].service != b[i].service || a[i].pointer != b[i].pointer || a[i].a != b[i].a) return false;
  return true;
}

struct Discard final : std::streambuf {
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// --- The measurement, run from inside the flight ---------------------------------------------------------

class FloorWatch final : public kavelsim::TickWatcher {
 public:
  FloorWatch(const kavelsim::ModuleTable& table, benchmark::State& state, std::int64_t from)
      : table_(table), state_(state), from_(from), gauges_(table.gauges.size()), module_(gauges_), floor_(gauges_) {}

  void startOfTick(std::int64_t tick, kavelsim::PanelHost& host) override {
    if (tick == from_) startRecording(host);
    if (tick == from_ + kRecordedTicks) measure(host);
    if (tick > from_ + kRecordedTicks && tick <= from_ + kRecordedTicks + kTimedTicks) {
      const auto now = std::chrono::steady_clock::now();
      if (tick > from_ + kRecordedTicks + 1) loop_ += now - lastStart_;
      lastStart_ = now;
    }
    if (tick > from_ && tick < from_ + kRecordedTicks) ticks_.emplace_back(gauges_);
  }
  void endOfTick(std::int64_t, const kavelsim::PanelHost&) override {}

  void report() {
    double worst = 0.0;
    for (std::size_t g = 0; g < gauges_; ++g) {
      const std::string& name = table_.gauges[g].name;
      const double share = ratio(module_[g], floor_[g]);
      state_.counters[name + "/floor"] = share;
      state_.counters[name + "_calls"] = static_cast<double>(callsPerTick_[g]);
      state_.counters[name + "_repeats"] = repeats_[g];
      worst = std::max(worst, share);
    }
    state_.counters["tick/floor"] = ratio(moduleTick_, floorTick_);
    state_.counters["worst_gauge/floor"] = worst;
    state_.counters["floor_tick_ns"] = floorTick_.nanosecondsPerCall();
    state_.counters["module_tick_ns"] = moduleTick_.nanosecondsPerCall();
    const double loopNs = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(loop_).count()) /
                          static_cast<double>(kTimedTicks - 1);
    state_.counters["kavelsim_tick_ns"] = loopNs;
    const double floorNs = floorTick_.nanosecondsPerCall();
    state_.counters["kavelsim_tick/floor"] = floorNs == 0.0 ? 0.0 : loopNs / floorNs;
  }

 private:
  void startRecording(kavelsim::PanelHost& host) {
    real = static_cast<const HostPanelServices*>(table_.panelServicesEntry->table);
    recordingHost = &host;
    recording = &ticks_;
    ticks_.emplace_back(gauges_);
    table_.panelServicesEntry->table = &recording_;
    for (const kavelsim::GaugeEntry& gauge : table_.gauges) findIcons(gauge.header->elementList[0]);
    setIcons(iconRecorded);
  }

  void runGauge(kavelsim::PanelHost& host, std::size_t g) {
    GaugeHeader* header = table_.gauges[g].header;
    host.setCurrentGauge(g);
    if (header->update != nullptr) header->update();
    if (header->callback != nullptr) header->callback(header, kServiceId, 0);
  }

  void replayGauge(kavelsim::PanelHost& host, std::size_t g, std::size_t round) {
    host.setCurrentGauge(g);
    replay(ticks_[round % ticks_.size()][g]);
  }

  void measure(kavelsim::PanelHost& host) {
    table_.panelServicesEntry->table = const_cast<HostPanelServices*>(real);
    setIcons(nullptr);
    callsPerTick_.assign(gauges_, 0);
    repeats_.assign(gauges_, 0.0);
    for (std::size_t g = 0; g < gauges_; ++g) {
      std::size_t same = 0;
      for (std::size_t t = 0; t < ticks_.size(); ++t) {
        callsPerTick_[g] += ticks_[t][g].size();
        if (t > 0 && sameCalls(ticks_[t][g], ticks_[t - 1][g])) ++same;
      }
      callsPerTick_[g] /= ticks_.size();
      repeats_[g] = static_cast<double>(same) / static_cast<double>(ticks_.size() - 1);
    }
    std::size_t replayed = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t g = 0; g < gauges_; ++g) {
        timeBatch(module_[g], [&] { runGauge(host, g); });
        setIcons(iconAnswer);
        timeBatch(floor_[g], [&] { replayGauge(host, g, replayed++); });
        setIcons(nullptr);
      }
      timeBatch(moduleTick_, [&] {
        for (std::size_t g = 0; g < gauges_; ++g) runGauge(host, g);
      });
      setIcons(iconAnswer);
      timeBatch(floorTick_, [&] {
        ++replayed;
        for (std::size_t g = 0; g < gauges_; ++g) replayGauge(host, g, replayed);
      });
      setIcons(nullptr);
    }
  }

  const kavelsim::ModuleTable& table_;
  benchmark::State& state_;
  std::int64_t from_;
  std::size_t gauges_;
  HostPanelServices recording_ = recordingTable();
  std::vector<std::vector<std::vector<Call>>> ticks_;
  std::vector<std::size_t> callsPerTick_;
  std::vector<double> repeats_;
  std::vector<BatchTotal> module_;
  std::vector<BatchTotal> floor_;
  BatchTotal moduleTick_;
  BatchTotal floorTick_;
  std::chrono::steady_clock::duration loop_{};
  std::chrono::steady_clock::time_point lastStart_{};
};

void GaugeFloor(benchmark::State& state) {
  const std::string path = std::string(KAVEL_SOURCE_DIR) + "/scenarios/demo.scn";
  const std::optional<std::string> text = kavelsim::readWholeFile(path);
  if (!text) throw std::runtime_error("no " + path);
  auto parsed = kavelsim::parseScenario(*text, path);
  const kavelsim::Scenario& scenario = std::get<kavelsim::Scenario>(parsed);
  for (auto _ : state) {
    test::TempFolder folder;
    if (!kavelsim::writeScenarioFiles(scenario).empty()) throw std::runtime_error("cannot write the scenario's files");
    std::string error;
    std::unique_ptr<kavelsim::LoadedModule> module = kavelsim::LoadedModule::load(KAVEL_BENCH_MODULE, error);
    if (!module) throw std::runtime_error(error);
    std::optional<kavelsim::ModuleTable> table = kavelsim::readModuleTable(*module, error);
    if (!table) throw std::runtime_error(error);
    Discard discard;
    std::ostream nowhere(&discard);
    kavelsim::Trace trace;
    kavelsim::TraceWriter writer(nowhere, kavelsim::TraceFormat::Text, false);
    kavelsim::ExpectationChecker checker(scenario);
    trace.attach(writer);
    trace.attach(checker);
    FloorWatch watch(*table, state, state.range(0));
    {
      kavelsim::Simulation simulation(scenario, *table, *module, trace);
      simulation.watch(checker);
      simulation.watch(watch);
      simulation.run();
    }
    icons.clear();
    watch.report();
  }
}
// Two points of the demo flight: the crew watching the taxi, and the crew at work after take-off.
BENCHMARK(GaugeFloor)->ArgName("tick")->Arg(13000)->Arg(22500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavel::bench
