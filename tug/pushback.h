// The steps of the pushback that a click on the control panel's levers takes too (tug/control_panel.cpp).
#ifndef KAVEL_TUG_PUSHBACK_H
#define KAVEL_TUG_PUSHBACK_H

#include <cstdint>

namespace kavel::tug {

// Puts a request to the ground mechanic (module/ground_crew_state.h).
void askMechanic(std::int32_t request);

// Orders the aircraft's present heading (token 86) to the tug.
void orderCurrentHeading();

// The route choice from the aircraft's present position (tokens 71 and 72).
void chooseTugRoute();

}  // namespace kavel::tug

#endif
