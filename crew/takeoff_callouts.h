// The flap callouts (every call) and the take-off callouts of phase 11.
#ifndef KAVEL_CREW_TAKEOFF_CALLOUTS_H
#define KAVEL_CREW_TAKEOFF_CALLOUTS_H

namespace kavel::crew {

// Uses the flap angle and flap handle as refreshed earlier in the call.
void flapCallouts();

// Engine power, speeds and the first climb steps; counts them in the crew's step.
void takeoffCallouts();

}  // namespace kavel::crew

#endif
