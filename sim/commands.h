// The commands of kavelsim, from parsed options to an exit code.
#ifndef KAVELSIM_COMMANDS_H
#define KAVELSIM_COMMANDS_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "sim/command_line.h"
#include "sim/load/gauge_table.h"
#include "sim/load/module_loader.h"
#include "sim/scenario/parser.h"
#include "sim/trace/run_record.h"
#include "sim/trace/trace.h"

namespace kavelsim {

// The pieces of `run` that the panel page's live flight (sim/browser/) takes too.
struct Module {
  std::unique_ptr<LoadedModule> loaded;
  ModuleTable table;
};
// The module of --module, or the one beside the program, with its gauge table; none, with the reason
// in `err`, when it cannot be loaded.
std::optional<Module> loadModule(const Options& options, std::ostream& err);
// The errors of a scenario, in line order and at most kMostScenarioErrors of them, then its warnings.
void printScenarioProblems(const std::string& path, ScenarioReading& reading, std::ostream& err);

// Hands each effect, as the text trace gives it, to the readers for people. They read the writes
// that changed a value: --all-writes is for the trace.
class RecordFeed final : public EffectListener {
 public:
  explicit RecordFeed(EffectConsumer& consumer) : consumer_(consumer) {}
  void onEffect(const Effect& effect, const Trace& trace) override;

 private:
  EffectConsumer& consumer_;
  std::string arguments_;  // the effect's, written into the same room each time
};

// `out` takes the trace when it goes to standard output; `err` takes messages and failure reports.
// A render is a run that stops after its tick and draws the gauge.
int runCommand(const Options& options, std::ostream& out, std::ostream& err);
int gaugesCommand(const Options& options, std::ostream& out, std::ostream& err);
// Each recording the module may play (path with forward slashes, a tab, what it says).
int recordingsCommand(std::ostream& out);
// What the module reads from a route file; 0 when it would use it (from the position, when one is
// given), 1 when it would pass over it.
int routeCommand(const Options& options, std::ostream& out, std::ostream& err);
// The panel interface reference, Kavel.ini's defaults or a folder's recordings; needs no module.
int interfaceCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace kavelsim

#endif
