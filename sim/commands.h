// The commands of kavelsim, from parsed options to an exit code.
#ifndef KAVELSIM_COMMANDS_H
#define KAVELSIM_COMMANDS_H

#include <cstdint>
#include <ostream>

#include "sim/command_line.h"
#include "sim/flight/flight.h"

namespace kavelsim {

// An entry that watches a run go (the panel page's progress): told the run's length and rate once the
// scenario is read and checked, then each tick as a TickWatcher. It changes nothing the run records.
class RunWatcher : public TickWatcher {
 public:
  virtual void runLength(std::int64_t ticks, double rate) = 0;  // rate: ticks a simulated second
};

// `out` takes the trace when it goes to standard output; `err` takes messages and failure reports.
// A render is a run that stops after its tick and draws the gauge.
int runCommand(const Options& options, std::ostream& out, std::ostream& err, RunWatcher* watcher = nullptr);
int gaugesCommand(const Options& options, std::ostream& out, std::ostream& err);
// Each recording the module may play (path with forward slashes, a tab, what it says).
int recordingsCommand(std::ostream& out);
// What the module reads from a route file; 0 when it would use it (from the position, when one is
// given), 1 when it would pass over it.
int routeCommand(const Options& options, std::ostream& out, std::ostream& err);
// `kavelsim plan FILE.json`: the plan's route file, scenario, flight and verdict (sim/route/plan.h).
int planCommand(const Options& options, std::ostream& out, std::ostream& err);
// The panel interface reference, Kavel.ini's defaults or a folder's recordings; needs no module.
int interfaceCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace kavelsim

#endif
