// Checks of a scenario that has been read: against the module's vocabulary (names and token ids that
// no gauge uses draw a warning with the nearest ones it does use), and, once the module is loaded,
// against its gauge table (unknown or unplaced gauges are errors, a click off a gauge's face a warning).
#ifndef KAVELSIM_SCENARIO_CHECKS_H
#define KAVELSIM_SCENARIO_CHECKS_H

#include <vector>

#include "module/gauge_names.h"
#include "sim/load/gauge_table.h"
#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

// Names and token ids that none of Kavelsys's gauges uses.
void warnAboutNames(const Scenario& scenario, std::vector<ScenarioError>& warnings);

// Gauges, placements and clicks against the loaded module's table; the names and token ids too when the
// module is Kavelsys (its gauge table is the eight gauges of kavelsim's gauge rows, sim/interface/gauges.h).

void checkAgainstModule(const Scenario& scenario, const ModuleTable& table, std::vector<ScenarioError>& errors,
                        std::vector<ScenarioError>& warnings);

}  // namespace kavelsim

#endif
