// One flight of kavelsim: a scenario, from its text to kavelsim's exit code. Every entry flies its
// runs through it (`kavelsim run` and `render`, the failure report's second run, `route --fly`, the
// panel page's replay and live flight, the benchmarks) and says only what differs: the listeners it
// wants, how it steps and what it says at the end.
//
//   Flight flight(request);            the module's and the outputs' paths taken here, before any
//                                      change of folder
//   flight.takeFile(path, err)         the scenario read (or take(path, text) / take(scenario)), the
//                                      module loaded and the scenario checked against its gauge table
//   flight.scenario()                  what the entry changes before the flight (a render's end)
//   flight.begin(err)                  the outputs opened, the simulator folder made and entered, the
//                                      scenario's files written, the listeners attached, the start hook
//                                      and the gauges' installation
//   flight.step() / stepToEnd()        the ticks, all at once or as the panel page's clock asks
//   flight.land(out, err)              the kill routines and the end hook, the module unloaded, the
//                                      trace and track put in place, the expectations checked (their
//                                      nearest lines from the same flight flown again where the module
//                                      loads afresh), the outputs written, the folder left and removed
//                                      or kept; kavelsim's exit code
#ifndef KAVELSIM_FLIGHT_H
#define KAVELSIM_FLIGHT_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/expect/expectation_result.h"
#include "sim/host/sim_root.h"
#include "sim/host/simulation.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/os/file_io.h"
#include "sim/outputs/run_outputs.h"
#include "sim/scenario/parser.h"
#include "sim/scenario/scenario.h"
#include "sim/trace/run_record.h"
#include "sim/trace/trace.h"

namespace kavelsim {

class GroundModel;
class GroundObserver;
struct GroundTrack;

// 4: kavelsim itself failed (out of memory, a trace or report it could not write, a window or folder of
// its own it could not make), whatever the module and the scenario did.
enum ExitCode : int { kExitPassed = 0, kExitFailed = 1, kExitBadInput = 2, kExitNoModule = 3, kExitOwnFailure = 4 };

// A module file loaded, with its gauge table.
struct Module {
  std::unique_ptr<LoadedModule> loaded;
  ModuleTable table;
};
// `given` (--module) taken against the current folder, or the Kavelsys.gau beside the running program;
// always absolute, so that neither a change of folder nor the loader's search path changes which file
// is loaded.
std::string resolveModulePath(const std::optional<std::string>& given);
// The module at an absolute path with its gauge table; none, with the reason in `err`.
std::optional<Module> loadModule(const std::string& path, std::ostream& err);

// The errors of a scenario, in line order and at most kMostScenarioErrors of them, then its warnings.
void printScenarioProblems(const std::string& path, ScenarioReading& reading, std::ostream& err);

// Hands each effect, as the text trace gives it, to the readers for people. They read the writes
// that changed a value: --all-writes is for the trace.
class RecordFeed final : public EffectListener {
 public:
  explicit RecordFeed(EffectConsumer& consumer) : consumer_(consumer) {}
  void onEffect(const Effect& effect, const Trace& trace) override;
  bool hearsUnchangedWrites(std::string_view) const override { return false; }

 private:
  EffectConsumer& consumer_;
  std::string arguments_;  // the effect's, written into the same room each time
};

// What an entry asks of a flight; paths as the user gave them, taken against the folder the flight
// was asked in.
struct FlightRequest {
  std::optional<std::string> module;  // none: the Kavelsys.gau beside the program
  std::optional<std::string> simRoot;
  bool inPlace = false;
  // The Kavel.ini a browser kept from an earlier flight, written before the scenario's own files.
  std::optional<std::string> keptStateFile;
  std::optional<std::string> trace;  // "-": the flight's `out`
  TraceFormat traceFormat = TraceFormat::Text;
  bool allWrites = false;
  std::optional<std::string> track;  // the ground model's track, CSV
  OutputRequest outputs;             // the timeline, report, audio and picture
  // The flight stays in its simulator folder after it landed, its files there to be read, until it goes
  // (the panel page reads the Kavel.ini the end hook saved).
  bool stayInFolder = false;
  // Which temporary simulator folders stay after the flight: those of a failing flight (the default),
  // every one, or none.
  KeepFolder keepFolder = KeepFolder::Failed;
  // The entry's own listeners, attached after the flight's own, in this order.
  std::vector<EffectListener*> listeners;
  std::vector<TickWatcher*> watchers;
  std::vector<GroundObserver*> groundObservers;
};

class Flight {
 public:
  // `out` takes what goes to standard output (the trace with --trace -, the timeline with --timeline -).
  Flight(FlightRequest request, std::ostream& out);
  ~Flight();
  Flight(const Flight&) = delete;
  Flight& operator=(const Flight&) = delete;

  // The scenario from a file, from its text, or made by the entry; kExitPassed when it can be flown,
  // else kavelsim's code with the reasons in `err` (every mistake of the scenario, its gauge names
  // checked against the module's table where that loads).
  int takeFile(const std::string& path, std::ostream& err);
  int take(const std::string& path, const std::string& text, std::ostream& err);
  int take(Scenario scenario, std::ostream& err);

  Scenario& scenario() { return scenario_; }
  const ModuleTable& table() const { return module_->table; }
  // Before begin(): a listener or watcher that needs the module's table, after the request's own.
  void listen(EffectListener& listener) { request_.listeners.push_back(&listener); }
  void watch(TickWatcher& watcher) { request_.watchers.push_back(&watcher); }

  // kExitPassed when the flight has begun, else kavelsim's code with the reason in `err` (and then
  // nothing of it is left behind).
  int begin(std::ostream& err);
  void step();
  void stepToEnd();
  std::int64_t nextTick() const;
  bool atEnd() const;

  // While the flight goes on.
  bool hasSimulation() const { return simulation_ != nullptr; }
  Simulation& simulation() { return *simulation_; }
  const Simulation& simulation() const { return *simulation_; }
  const GroundModel* ground() const { return ground_.get(); }
  // The ground model's track and route files as the outputs keep them; null without them.
  const GroundTrack* groundTrack() const;
  // The timeline as it stands (the moments still open closed in a copy); empty without one.
  std::string timelineNow() const;

  // Ends the flight at the next tick; kavelsim's exit code, the failures and the outputs' messages in
  // `err`. The entry says what it flew; `failed()` and `expectations()` tell how it went.
  int land(std::ostream& err);
  std::size_t failed() const { return failed_; }
  std::size_t expectations() const { return scenario_.expectations.size(); }
  std::int64_t ticksFlown() const { return ticksFlown_; }
  // After land(): the simulator folder that stays, kavelsim's own kept one or the user's --in-place one
  // (`temporary` says which); none when it went.
  std::optional<SimRoot> keptFolder() const { return kept_; }

 private:
  struct Listeners;
  struct StateFileCopy {
    std::string path;  // as the module's calls find it
    std::optional<std::string> content;
  };
  Flight(FlightRequest request, std::ostream& out, const std::string& modulePath);

  int open(std::ostream& err);
  bool enter(std::ostream& err, int& code);
  void leave();
  void endSimulation();
  void gatherNearestLines(std::vector<ExpectationResult>& results, std::ostream& err);
  void settleFolder();

  FlightRequest request_;
  std::ostream& out_;
  std::string modulePath_;
  std::filesystem::path startFolder_;
  bool again_ = false;  // the same flight flown again, in the first one's folder, for its nearest lines
  Scenario scenario_;
  std::optional<Module> module_;
  std::optional<OutputFile> traceFile_;
  std::optional<OutputFile> trackFile_;
  std::optional<SimRoot> root_;
  std::optional<SimRoot> kept_;
  bool entered_ = false;
  bool landed_ = false;
  bool secondRun_ = false;
  StateFileCopy stateFile_;
  std::unique_ptr<Listeners> listeners_;
  std::unique_ptr<GroundModel> ground_;
  std::unique_ptr<Simulation> simulation_;
  bool begun_ = false;
  bool ended_ = false;
  std::size_t failed_ = 0;
  std::int64_t ticksFlown_ = 0;
};

}  // namespace kavelsim

#endif
