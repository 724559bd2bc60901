// The ground mechanic and the engine-start callouts of phase 4.
#ifndef KAVEL_CREW_GROUND_CREW_H
#define KAVEL_CREW_GROUND_CREW_H

namespace kavel::crew {

// Turns the mechanic's request into values of "Maintenance Man" over time. Called while the
// request is above 0.
void updateGroundCrew();

// The mechanic's and the engineer's exchange while the pilot starts the engines. True when the
// phase may end in this call (no engine start is half done).
bool engineStartCallouts();

}  // namespace kavel::crew

#endif
