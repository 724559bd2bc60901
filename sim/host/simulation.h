// One run of a scenario against a loaded module: start hook, installation of the placed gauges,
// ticks 0..N-1, then the kill routines and the end hook. Every effect goes into the trace as it
// happens; watchers see the host's values at the end of each tick.
#ifndef KAVELSIM_SIMULATION_H
#define KAVELSIM_SIMULATION_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/host/os_calls.h"
#include "sim/host/panel_host.h"
#include "sim/ipc/ipc_peer.h"
#include "sim/load/gauge_table.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/trace.h"

namespace kavelsim {

class LoadedModule;

struct PlacedGauge {
  std::string name;
  GaugeHeader* header = nullptr;
  std::uint32_t source = 0;  // the trace source of its entries
};

// Told when each tick begins, before the scenario's actions (a watcher may set values there, as the
// panel's other gauges would), and at the end of every tick and once after the end hook (at tick N)
// what the host holds then.
class TickWatcher {
 public:
  virtual ~TickWatcher() = default;
  virtual void startOfTick(std::int64_t, PanelHost&) {}
  virtual void endOfTick(std::int64_t tick, const PanelHost& host) = 0;
};

// The service id a placed gauge's callback gets at a tick: it changes from tick to tick and runs
// through ids the module never expects.
std::int32_t serviceIdAt(std::int64_t tick);

// v0 + (v1 - v0) * (T - A) / (B - A), exactly v1 at B. Where v1 - v0 does not fit in a double (an
// infinite end, or ends far apart) the ramp starts at v0 and goes on as the weighted mean of its ends,
// so that only a NaN end gives NaN.
double rampValue(const Action& ramp, std::int64_t tick);

class Simulation final : public HostEvents {
 public:
  Simulation(const Scenario& scenario, const ModuleTable& table, LoadedModule& module, Trace& trace);
  ~Simulation() override;
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // False when the run could not start: the IPC data module's window could not be made.
  bool run();

  // The same run in steps, as the panel page drives it: begin() (false as run() is), step() for each
  // tick, then end(), which ends the run at the tick that would come next.
  bool begin();
  void step();
  void end();
  std::int64_t nextTick() const { return nextTick_; }
  // An action of the panel's user for the next tick: it runs after that tick's own actions of its kind
  // (values before clicks), as a scenario line written last would.
  void schedule(const Action& action) { scheduled_.push_back(action); }
  PanelHost& panel() { return host_; }

  const PanelHost& host() const { return host_; }
  const std::vector<PlacedGauge>& placed() const { return placed_; }
  // Told the end of each tick of the run that follows.
  void watch(TickWatcher& watcher) { watchers_.push_back(&watcher); }

  void wave(const char* path, std::uint32_t flags) override { trace_.wave(path, flags); }
  void command(const char* text) override { trace_.command(text); }
  void messageBox(const char* text) override { trace_.box(text); }
  void pause(std::uint32_t milliseconds) override { trace_.pause(milliseconds); }
  kavel::platform::UtcTime clock() override { return clock_.at(trace_.tick()); }

 private:
  void install();
  void tick(std::int64_t tick);
  void finish();
  void apply(const Action& action, std::int64_t tick);
  void enter(std::size_t instance);
  void endOfTick(std::int64_t tick);

  const Scenario& scenario_;
  const ModuleTable& table_;
  LoadedModule& module_;
  Trace& trace_;
  PanelHost host_;
  std::unique_ptr<IpcPeer> peer_;
  ScenarioClock clock_;
  std::vector<PlacedGauge> placed_;
  std::vector<TickWatcher*> watchers_;
  std::vector<std::size_t> actionsByStart_;  // indices into the scenario's actions
  std::size_t nextAction_ = 0;
  std::vector<std::size_t> activeActions_;   // in file order
  std::vector<Action> scheduled_;            // for the next tick
  std::int64_t nextTick_ = 0;
};

}  // namespace kavelsim

#endif
