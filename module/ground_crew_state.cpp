/*
 * Keeps the one mechanic record that callers change through a reference.
 */
#include "module/ground_crew_state.h"

namespace kavel {
namespace {

GroundCrewState record;

}  // namespace

GroundCrewState& groundCrewState() { return record; }

}  // namespace kavel
