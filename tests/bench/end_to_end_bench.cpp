// kavelsim as a user runs it, a process of its own, against what it cannot do without.
//
// DemoEndToEnd: `kavelsim run scenarios/demo.scn --trace FILE`, start to exit, taking turns with an
// empty process (/bin/true), the fastest of each, set against the floor of the demo's ticks: every
// host-service call of its 30,400 ticks replayed with no logic (host_call_replay.h), in this process.
// LongFlight: a long flight of all eight gauges (tests/bench/long_flight.py) with no trace, with its
// trace written to a file, and with every module write in it (--all-writes), taking turns.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <sstream>
#include <vector>

#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/trace/trace.h"
#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_flight.h"
#include "tests/bench/host_call_replay.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace kavel::bench {
namespace {

constexpr int kDemoRounds = 30;
constexpr int kFloorRounds = 10;
constexpr int kLongFlightRounds = 5;
constexpr char kEmptyProgram[] = "/bin/true";

// Runs a program to its end, its output to `out` (or nowhere); the wall time in seconds. A program
// that cannot start or does not exit 0 ends the benchmark.
double runProcess(const std::vector<std::string>& arguments, const char* out = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started != 0 || waitpid(child, &status, 0) != child) throw std::runtime_error("cannot run " + arguments[0]);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(arguments[0] + " " + arguments[1] + " did not exit 0");
  return took.count();
}

// The fastest of runs that took turns: what the run costs with the least of the machine's other
// work on top.
double fastest(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// Notes every tick's host calls of the whole flight; after the end hook, replays them all.
class DemoFloor final : public kavelsim::TickWatcher {
 public:
  DemoFloor(const kavelsim::ModuleTable& table, std::int64_t ticks) : table_(table), ticks_(ticks) {}

  void startOfTick(std::int64_t tick, kavelsim::PanelHost& host) override {
    if (tick != 0) return;
    host_ = &host;
    replay_ = std::make_unique<HostCallReplay>(table_, host, table_.gauges.size(), lists_);
    replay_->forget();
    replay_->record();
  }
  void endOfTick(std::int64_t tick, const kavelsim::PanelHost&) override {
    if (tick < ticks_) {
      for (std::size_t g = 0; g < table_.gauges.size(); ++g) flight_.push_back(replay_->take(g));
      return;
    }
    replay_->serve();
    replay_->answerFromLists();
    const std::size_t gauges = table_.gauges.size();
    for (int round = 0; round < kFloorRounds; ++round) {
      timeOnce(replayed_, [&] {
        for (std::size_t i = 0; i < flight_.size(); ++i) {
          host_->setCurrentGauge(i % gauges);
          replay_->replay(flight_[i], kServeHost);
        }
      });
      timeOnce(empty_, [&] {
        for (const ListId list : flight_) replay_->replay(list, kServeNothing);
      });
    }
    replay_.reset();
  }
  // The floor of the whole flight's ticks, in seconds.
  double seconds() const {
    return (static_cast<double>(replayed_.count()) - static_cast<double>(empty_.count())) / 1e9 / kFloorRounds;
  }

 private:
  template <typename Work>
  static void timeOnce(std::chrono::nanoseconds& total, Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    total += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  }

  const kavelsim::ModuleTable& table_;
  std::int64_t ticks_;
  kavelsim::PanelHost* host_ = nullptr;
  CallLists lists_;
  std::unique_ptr<HostCallReplay> replay_;
  std::vector<ListId> flight_;
  std::chrono::nanoseconds replayed_{};
  std::chrono::nanoseconds empty_{};
};

struct Discard final : std::streambuf {
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double demoFloorSeconds() {
  Discard discard;
  std::ostream nowhere(&discard);
  kavelsim::FlightRequest request;
  request.trace = "-";
  std::unique_ptr<kavelsim::Flight> flight = takeFlight(demoScenario(), std::move(request), nowhere);
  DemoFloor floor(flight->table(), flight->scenario().runTicks);
  flight->watch(floor);
  beginFlight(*flight);
  flight->stepToEnd();
  std::ostringstream err;
  flight->land(err);
  return floor.seconds();
}

void DemoEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    const double floor = demoFloorSeconds();
    test::TempFolder folder;
    const std::string trace = folder.path() + "/demo.trace";
    std::vector<double> demo;
    std::vector<double> empty;
    for (int round = 0; round < kDemoRounds; ++round) {
      demo.push_back(runProcess({KAVEL_BENCH_KAVELSIM, "run", demoPath(), "--trace", trace}));
      empty.push_back(runProcess({kEmptyProgram, "-"}));
    }
    const double demoSeconds = fastest(demo);
    const double emptySeconds = fastest(empty);
    state.counters["demo_ms"] = demoSeconds * 1e3;
    state.counters["empty_process_ms"] = emptySeconds * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["demo/(floor+empty)"] = demoSeconds / (floor + emptySeconds);
  }
}
BENCHMARK(DemoEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

void LongFlight(benchmark::State& state) {
  for (auto _ : state) {
    test::TempFolder folder;
    const std::string scenario = folder.path() + "/long.scn";
    const std::string trace = folder.path() + "/long.trace";
    runProcess({"/usr/bin/env", "python3", std::string(KAVEL_SOURCE_DIR) + "/tests/bench/long_flight.py", demoPath(),
                std::to_string(state.range(0))},
               scenario.c_str());
    std::vector<double> none;
    std::vector<double> traced;
    std::vector<double> allWrites;
    for (int round = 0; round < kLongFlightRounds; ++round) {
      none.push_back(runProcess({KAVEL_BENCH_KAVELSIM, "run", scenario}));
      traced.push_back(runProcess({KAVEL_BENCH_KAVELSIM, "run", scenario, "--trace", trace}));
      allWrites.push_back(runProcess({KAVEL_BENCH_KAVELSIM, "run", scenario, "--all-writes", "--trace", trace}));
    }
    state.counters["none_s"] = fastest(none);
    state.counters["trace_s"] = fastest(traced);
    state.counters["all_writes_s"] = fastest(allWrites);
    state.counters["trace/none"] = fastest(traced) / fastest(none);
    state.counters["all_writes/none"] = fastest(allWrites) / fastest(none);
  }
}
BENCHMARK(LongFlight)->ArgName("ticks")->Arg(1000000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kavel::bench
