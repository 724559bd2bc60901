// What kavelsim's ground model adds to a long flight of 10,000,000 ticks, flown through kavelsim's
// simulation as `kavelsim run` flies it (the scenario's actions, every placed gauge, the trace written
// to nowhere, the expectation checker). Without the model the module does something else (its tow
// never arrives anywhere), so the flight is not flown twice: its ticks go in batches of 1,024 that take
// turns with the model at work and with it left out, and each batch is timed whole, apart for the
// stretches where the model moves the aircraft and where it stands. Left out, the model holds the
// aircraft where it stood, so a push or a tow takes the longer, and goes round and round more often than
// it arrives: the flight taking turns moves most of the time. So, in one run: the flight with the model at
// work throughout counts its share of moving ticks; the flight taking turns gives the ratio where the
// model moves the aircraft; the flight without the tug's clicks, taking turns, the ratio where it stands;
// the share weighs the two into the flight's ratio.
//
// Two flights: the demo flight, its actions repeated at the end of each flight (all eight gauges; the
// tug pushes back and tows once a flight), and the worst case, the tug alone towing round and round a
// point 0 that lies short of its anchor, the model moving the aircraft at every tick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sim/expect/expectations.h"
#include "sim/ground/ground_model.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/scenario/parser.h"
#include "sim/trace/trace.h"
#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_flight.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr std::int64_t kFlightTicks = 10000000;
constexpr int kStanding = 0;
constexpr int kMoving = 1;

// Throws away what is written to it.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// With `repeated`, the scenario's actions again after each of its runs.
kavelsim::Scenario flight(const std::string& source, bool repeated) {
  std::ifstream in(std::string(KAVEL_SOURCE_DIR) + "/" + source, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  kavelsim::ScenarioReading reading = kavelsim::readScenario(text.str(), source);
  if (!reading.errors.empty()) throw std::runtime_error(source + " does not read");
  kavelsim::Scenario scenario = std::move(reading.scenario);
  if (!scenario.ground.on) throw std::runtime_error(source + " has no ground model");
  scenario.expectations.clear();
  const std::int64_t cycle = scenario.runTicks;
  scenario.runTicks = kFlightTicks;
  if (repeated) {
    const std::size_t once = scenario.actions.size();
    for (std::int64_t shift = cycle; shift + cycle <= kFlightTicks; shift += cycle)
      for (std::size_t i = 0; i < once; ++i) {
        kavelsim::Action action = scenario.actions[i];
        action.ticks.first += shift;
        action.ticks.last += shift;
        scenario.actions.push_back(action);
      }
  }
  return scenario;
}

bool moving(const kavelsim::GroundModel& model) {
  const kavelsim::GroundState& state = model.state();
  return state.mode != kavelsim::GroundMode::Idle || state.speed != 0.0;
}

struct Batches {
  BatchTotal with[2];  // [kStanding], [kMoving]
  BatchTotal without[2];
};

// The model steps in every other batch; each batch is timed whole. The model hears the key events of
// every batch, so that it misses no push or tow begun while it was left out: that listening, some ten
// instructions an effect, falls on both sides of the ratio.
class TakingTurns final : public kavelsim::TickWatcher {
 public:
  TakingTurns(kavelsim::GroundModel& model, Batches& batches) : model_(model), batches_(batches) {}

  void startOfTick(std::int64_t tick, kavelsim::PanelHost& host) override {
    if (tick % kCallsPerBatch == 0) {
      on_ = (tick / kCallsPerBatch) % 2 == 1;
      moving_ = moving(model_);
      started_ = std::chrono::steady_clock::now();
    }
    if (on_ || tick == 0) model_.startOfTick(tick, host);
  }
  void afterGauges(std::int64_t tick, kavelsim::PanelHost& host) override {
    if (on_ || tick == 0) model_.afterGauges(tick, host);
  }
  void endOfTick(std::int64_t tick, const kavelsim::PanelHost&) override {
    if (tick % kCallsPerBatch != kCallsPerBatch - 1) return;
    BatchTotal& total = (on_ ? batches_.with : batches_.without)[moving_ ? kMoving : kStanding];
    total.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started_);
    total.calls += kCallsPerBatch;
  }

 private:
  kavelsim::GroundModel& model_;
  Batches& batches_;
  bool on_ = false;
  bool moving_ = false;
  std::chrono::steady_clock::time_point started_;
};

class MovingTicks final : public kavelsim::GroundObserver {
 public:
  void afterStep(std::int64_t, const kavelsim::GroundModel& model) override {
    moving_ += moving(model) ? 1 : 0;
    ++ticks_;
  }
  double share() const { return ticks_ == 0 ? 0.0 : static_cast<double>(moving_) / static_cast<double>(ticks_); }

 private:
  std::int64_t moving_ = 0;
  std::int64_t ticks_ = 0;
};

// The flight as kavelsim flies it, the model at work throughout, counting its moving ticks.
void flyCounting(const kavelsim::Scenario& scenario, MovingTicks& moving) {
  NullBuffer nothing;
  std::ostream out(&nothing);
  kavelsim::FlightRequest request;
  request.trace = "-";
  request.groundObservers.push_back(&moving);
  std::unique_ptr<kavelsim::Flight> flight = takeFlight(scenario, std::move(request), out);
  beginFlight(*flight);
  flight->stepToEnd();
  std::ostringstream err;
  flight->land(err);
}

// The flight, its files and the module afresh, taking turns with the model in `batches`: the model is
// this bench's to step, so it is wired here rather than by a kavelsim flight.
void flyTakingTurns(const kavelsim::Scenario& scenario, Batches& batches) {
  if (const std::string problem = kavelsim::writeScenarioFiles(scenario); !problem.empty())
    throw std::runtime_error(problem);
  std::string error;
  std::unique_ptr<kavelsim::LoadedModule> module = kavelsim::LoadedModule::load(KAVEL_BENCH_MODULE, error);
  if (!module) throw std::runtime_error(error);
  std::optional<kavelsim::ModuleTable> table = kavelsim::readModuleTable(*module, error);
  if (!table) throw std::runtime_error(error);
  NullBuffer nothing;
  std::ostream out(&nothing);
  kavelsim::Trace trace;
  kavelsim::TraceWriter writer(out, kavelsim::TraceFormat::Text, false);
  trace.attach(writer);
  kavelsim::ExpectationChecker checker(scenario);
  trace.attach(checker);
  kavelsim::GroundModel model(scenario, trace);
  checker.watchGround(model);
  kavelsim::Simulation simulation(scenario, *table, *module, trace);
  simulation.watch(checker);
  trace.attach(model);
  TakingTurns turns(model, batches);
  simulation.watch(turns);
  if (!simulation.run()) throw std::runtime_error("the flight did not start");
}

void groundFlight(benchmark::State& state, const std::string& source, bool repeated) {
  test::TempFolder folder;
  const kavelsim::Scenario scenario = flight(source, repeated);
  kavelsim::Scenario standing = scenario;
  std::erase_if(standing.actions, [](const kavelsim::Action& action) { return action.kind == kavelsim::Action::Kind::Click; });
  MovingTicks counted;
  Batches batches;
  Batches still;
  for (auto _ : state) {
    flyCounting(scenario, counted);
    flyTakingTurns(scenario, batches);
    flyTakingTurns(standing, still);
  }
  const double share = counted.share();
  const double with = (1.0 - share) * still.with[kStanding].nanosecondsPerCall() + share * batches.with[kMoving].nanosecondsPerCall();
  const double without =
      (1.0 - share) * still.without[kStanding].nanosecondsPerCall() + share * batches.without[kMoving].nanosecondsPerCall();
  state.counters["moving_share"] = share;
  state.counters["standing_with/without"] = ratio(still.with[kStanding], still.without[kStanding]);
  state.counters["moving_with/without"] = ratio(batches.with[kMoving], batches.without[kMoving]);
  state.counters["flight_with/without"] = with / without;
  state.counters["moving_extra_ns"] =
      batches.with[kMoving].nanosecondsPerCall() - batches.without[kMoving].nanosecondsPerCall();
}

void DemoFlightGround(benchmark::State& state) { groundFlight(state, "scenarios/demo.scn", true); }
BENCHMARK(DemoFlightGround)->Iterations(1)->Unit(benchmark::kSecond);

void CirclingTowGround(benchmark::State& state) { groundFlight(state, "tests/scenarios/tug/closed_loop_circles.scn", false); }
BENCHMARK(CirclingTowGround)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kavel::bench
