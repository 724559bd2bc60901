// The callouts of the final approach (phase 18): decision height, take-off power, the heights, and
// the go-around back to phase 15.
#ifndef KAVEL_CREW_APPROACH_CALLOUTS_H
#define KAVEL_CREW_APPROACH_CALLOUTS_H

namespace kavel::crew {

// Also refreshes the airspeed for the landing test that follows.
void approachCallouts();

}  // namespace kavel::crew

#endif
