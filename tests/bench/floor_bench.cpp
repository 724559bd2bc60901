// An honest floor: what the host's own services cost each gauge. At a point of the demo flight,
// batches of each gauge's entries (its update routine and its callback) take turns with a replay of
// the very host-service calls those entries made, into the same host with no logic at all; module
// over floor near 1 means a gauge costs little more than the services it cannot do without. The whole
// tick is measured the same way, and then kavelsim's own ticks (the scenario's actions, the trace
// writer, the expectations) against a replay of the calls of those same ticks.
//
// The flight runs twice, alike: the first pass notes every call of the work the second pass times,
// so module and floor run one mix, call for call. The passes must leave the same trace (checked),
// which they do as the run is deterministic and noting a call changes nothing the module sees. The
// replay's own loop is left out of the floor: each replay is timed again through empty functions,
// and the difference is the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <sstream>
#include <vector>

#include "sim/expect/expectations.h"
#include "sim/host/panel_host.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/trace/trace.h"
#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_flight.h"
#include "tests/bench/host_call_replay.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr int kRounds = 200;
constexpr std::int64_t kFlightTicks = 4000;  // of kavelsim's own loop, after the batches
constexpr int kFlightReplays = 20;
constexpr std::int32_t kServiceId = 0;

enum class Pass { Note, Time };

// What the noting pass saw, for the timing pass: the lists of each batch, in the order of the
// batches, and those of the flight's ticks (gauge by gauge, tick by tick).
struct Notes {
  CallLists lists;
  const void* linkage = nullptr;  // where the noting pass found the module's descriptor
  std::vector<std::vector<ListId>> batches;
  std::vector<ListId> flight;
};

// The timer of a replay and of the same replay through empty functions.
struct FloorTotal {
  BatchTotal replay;
  BatchTotal empty;
  double nanosecondsPerCall() const {
    if (replay.calls == 0) return 0.0;
    return (static_cast<double>(replay.time.count()) - static_cast<double>(empty.time.count())) /
           static_cast<double>(replay.calls);
  }
};

double ratio(const BatchTotal& module, const FloorTotal& floor) {
  const double below = floor.nanosecondsPerCall();
  return below <= 0.0 ? 0.0 : module.nanosecondsPerCall() / below;
}

template <typename Work>
void timeOnce(BatchTotal& total, std::uint64_t calls, Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  total.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  total.calls += calls;
}

// Counts the bytes of the trace and hashes them: the two passes must write the same.
class TraceHash final : public std::streambuf {
 public:
  std::uint64_t hash() const { return hash_; }
  std::uint64_t bytes() const { return bytes_; }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) add(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) add(s[i]);
    return n;
  }

 private:
  void add(char c) {
    hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211u;
    ++bytes_;
  }
  std::uint64_t hash_ = 14695981039346656037u;
  std::uint64_t bytes_ = 0;
};

class FloorWatch final : public kavelsim::TickWatcher {
 public:
  FloorWatch(const kavelsim::ModuleTable& table, Pass pass, Notes& notes, std::int64_t from)
      : table_(table), pass_(pass), notes_(notes), from_(from), gauges_(table.gauges.size()), module_(gauges_),
        floor_(gauges_) {}

  void startOfTick(std::int64_t tick, kavelsim::PanelHost& host) override {
    if (tick == from_) {
      replay_ = std::make_unique<HostCallReplay>(table_, host, gauges_, notes_.lists);
      batches(host);
    }
    if (tick == flightStart()) {
      if (pass_ == Pass::Note) replay_->record();
      loopStart_ = std::chrono::steady_clock::now();
    }
    if (tick > flightStart() && tick <= flightEnd() && pass_ == Pass::Note)
      for (std::size_t g = 0; g < gauges_; ++g) notes_.flight.push_back(replay_->take(g));
    if (tick == flightEnd()) {
      loop_ = std::chrono::steady_clock::now() - loopStart_;
      replay_->serve();
      flightFloor(host);
      replay_.reset();
    }
  }
  void endOfTick(std::int64_t, const kavelsim::PanelHost&) override {}

  void report(benchmark::State& state) const {
    double worst = 0.0;
    for (std::size_t g = 0; g < gauges_; ++g) {
      const std::string& name = table_.gauges[g].name;
      const double share = ratio(module_[g], floor_[g]);
      state.counters[name + "/floor"] = share;
      state.counters[name + "_calls"] = calls_.empty() ? 0.0 : calls_[g];
      worst = std::max(worst, share);
    }
    state.counters["tick/floor"] = ratio(moduleTick_, floorTick_);
    state.counters["worst_gauge/floor"] = worst;
    state.counters["floor_tick_ns"] = floorTick_.nanosecondsPerCall();
    state.counters["replay_tick_ns"] = floorTick_.replay.nanosecondsPerCall();
    state.counters["empty_replay_tick_ns"] = floorTick_.empty.nanosecondsPerCall();
    state.counters["module_tick_ns"] = moduleTick_.nanosecondsPerCall();
    const double loopNs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(loop_).count()) / kFlightTicks;
    const double flightFloorNs = flightFloor_.nanosecondsPerCall();
    state.counters["kavelsim_tick_ns"] = loopNs;
    state.counters["flight_floor_tick_ns"] = flightFloorNs;
    state.counters["kavelsim_tick/floor"] = flightFloorNs <= 0.0 ? 0.0 : loopNs / flightFloorNs;
  }

 private:
  std::int64_t flightStart() const { return from_ + 1; }
  std::int64_t flightEnd() const { return from_ + 1 + kFlightTicks; }

  void runGauge(kavelsim::PanelHost& host, std::size_t g) const {
    GaugeHeader* header = table_.gauges[g].header;
    host.setCurrentGauge(g);
    if (header->update != nullptr) header->update();
    if (header->callback != nullptr) header->callback(header, kServiceId, 0);
  }

  // The module's entries: noted (the first pass) or timed (the second), `ticks` times over, each of
  // the gauges in `gauges`; then the floor of the same calls, and the replay's own cost.
  void batch(kavelsim::PanelHost& host, std::span<const std::size_t> gauges, BatchTotal& module, FloorTotal& floor) {
    std::vector<ListId>* lists = nullptr;
    if (pass_ == Pass::Note) {
      lists = &notes_.batches.emplace_back();
      lists->reserve(static_cast<std::size_t>(kCallsPerBatch) * gauges.size());
      replay_->record();
      for (int i = 0; i < kCallsPerBatch; ++i)
        for (const std::size_t g : gauges) {
          runGauge(host, g);
          lists->push_back(replay_->take(g));
        }
      replay_->serve();
    } else {
      lists = &notes_.batches[batch_];
      timeOnce(module, kCallsPerBatch, [&] {
        for (int i = 0; i < kCallsPerBatch; ++i)
          for (const std::size_t g : gauges) runGauge(host, g);
      });
    }
    ++batch_;
    replayFloor(host, gauges, *lists, floor, kCallsPerBatch);
  }

  void replayFloor(kavelsim::PanelHost& host, std::span<const std::size_t> gauges, const std::vector<ListId>& lists,
                   FloorTotal& floor, std::uint64_t calls) {
    replay_->answerFromLists();
    timeOnce(floor.replay, calls, [&] {
      for (std::size_t i = 0; i < lists.size(); ++i) {
        host.setCurrentGauge(gauges[i % gauges.size()]);
        replay_->replay(lists[i], kServeHost);
      }
    });
    if (pass_ == Pass::Time) {
      timeOnce(floor.empty, calls, [&] {
        for (const ListId list : lists) replay_->replay(list, kServeNothing);
      });
    }
    replay_->serve();
  }

  void batches(kavelsim::PanelHost& host) {
    std::vector<std::size_t> all(gauges_);
    for (std::size_t g = 0; g < gauges_; ++g) all[g] = g;
    for (int round = 0; round < kRounds; ++round) {
      for (std::size_t g = 0; g < gauges_; ++g) batch(host, std::span<const std::size_t>(&all[g], 1), module_[g], floor_[g]);
      batch(host, all, moduleTick_, floorTick_);
    }
    if (pass_ == Pass::Time) averageCalls();
  }

  void flightFloor(kavelsim::PanelHost& host) {
    std::vector<std::size_t> all(gauges_);
    for (std::size_t g = 0; g < gauges_; ++g) all[g] = g;
    for (int i = 0; i < kFlightReplays; ++i) replayFloor(host, all, notes_.flight, flightFloor_, kFlightTicks);
  }

  // Host calls per entry of each gauge over the timed batches.
  void averageCalls() {
    calls_.assign(gauges_, 0.0);
    std::vector<double> entries(gauges_, 0.0);
    for (const std::vector<ListId>& lists : notes_.batches) {
      const std::size_t width = lists.size() / static_cast<std::size_t>(kCallsPerBatch);
      for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::size_t g = width == gauges_ ? i % gauges_ : gaugeOfBatch(&lists - notes_.batches.data());
        calls_[g] += static_cast<double>(replay_->lists().calls(lists[i]).size());
        entries[g] += 1.0;
      }
    }
    for (std::size_t g = 0; g < gauges_; ++g) calls_[g] = entries[g] == 0.0 ? 0.0 : calls_[g] / entries[g];
  }
  // Batches go gauge by gauge, then one of whole ticks, round after round.
  std::size_t gaugeOfBatch(std::ptrdiff_t batch) const {
    return static_cast<std::size_t>(batch) % (gauges_ + 1);
  }

  const kavelsim::ModuleTable& table_;
  Pass pass_;
  Notes& notes_;
  std::int64_t from_;
  std::size_t gauges_;
  std::unique_ptr<HostCallReplay> replay_;
  std::size_t batch_ = 0;
  std::vector<BatchTotal> module_;
  std::vector<FloorTotal> floor_;
  BatchTotal moduleTick_;
  FloorTotal floorTick_;
  FloorTotal flightFloor_;
  std::vector<double> calls_;
  std::chrono::steady_clock::time_point loopStart_{};
  std::chrono::steady_clock::duration loop_{};
};

struct PassTrace {
  std::uint64_t hash = 0;
  std::uint64_t bytes = 0;
};

// One pass of the flight, with its own load of the module in a fresh simulator folder; the timing
// pass reports its figures into `state`.
PassTrace fly(const kavelsim::Scenario& scenario, Pass pass, Notes& notes, std::int64_t from,
              benchmark::State* state) {
  TraceHash hash;
  std::ostream out(&hash);
  kavelsim::FlightRequest request;
  request.trace = "-";
  std::unique_ptr<kavelsim::Flight> flight = takeFlight(scenario, std::move(request), out);
  const kavelsim::ModuleTable* table = &flight->table();
  // The timing pass's load of the module may lie elsewhere: the noted addresses follow it.
  if (pass == Pass::Note) notes.linkage = table->linkage;
  if (pass == Pass::Time)
    notes.lists.rebase(reinterpret_cast<const char*>(table->linkage) - static_cast<const char*>(notes.linkage));
  FloorWatch watch(*table, pass, notes, from);
  flight->watch(watch);
  beginFlight(*flight);
  flight->stepToEnd();
  if (state != nullptr) watch.report(*state);  // while the module, and its table, are loaded
  std::ostringstream err;
  flight->land(err);
  return PassTrace{hash.hash(), hash.bytes()};
}

void GaugeFloor(benchmark::State& state) {
  const kavelsim::Scenario& scenario = demoScenario();
  for (auto _ : state) {
    Notes notes;
    const PassTrace noted = fly(scenario, Pass::Note, notes, state.range(0), nullptr);
    const PassTrace timed = fly(scenario, Pass::Time, notes, state.range(0), &state);
    state.counters["lists"] = static_cast<double>(notes.lists.size());
    if (noted.hash != timed.hash || noted.bytes != timed.bytes) {
      state.SkipWithError("the two passes of the flight wrote different traces: their mixes differ");
      return;
    }
  }
}
// Two points of the demo flight: the crew watching the taxi, and the crew at work after take-off.
BENCHMARK(GaugeFloor)->ArgName("tick")->Arg(13000)->Arg(22500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavel::bench
