// Checking a scenario's expectations after the run: effects against the trace, `var` against what
// the run saw, files against the simulator folder (the current directory, after unload). Each
// failure prints its scenario line and the trace lines nearest to what it looked for.
#ifndef KAVELSIM_EXPECTATIONS_H
#define KAVELSIM_EXPECTATIONS_H

#include <cstddef>
#include <ostream>
#include <vector>

#include "sim/scenario.h"
#include "sim/simulation.h"
#include "sim/trace.h"

namespace kavelsim {

// Whether the effect is one the pattern describes.
bool matches(const EffectPattern& pattern, const Effect& effect, const Trace& trace);

// The number of failed expectations; a report of each goes to `report`.
std::size_t checkExpectations(const Scenario& scenario, const Trace& trace, const std::vector<VarOutcome>& vars,
                              std::ostream& report);

}  // namespace kavelsim

#endif
