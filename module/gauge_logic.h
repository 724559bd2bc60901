// The entry of each gauge's logic, as the gauge table dispatches to it. Each entry is named after its
// gauge: the gauge's name, "Gauge", and the host call it answers (Tick for the gauge callback, Update
// for the update callback of the off-image icon, and for the tug its levers' clicks and images). Each
// lives in its gauge's folder, in the file named beside it.
#ifndef KAVEL_MODULE_GAUGE_LOGIC_H
#define KAVEL_MODULE_GAUGE_LOGIC_H

#include <cstdint>

namespace kavel {

// Start and end hooks of the module: the cockpit state file (persistence/cockpit_state.cpp).
void loadCockpitState();
void saveCockpitState();

// Update callbacks of the off-image icons.
void ai9GaugeUpdate();      // "AI9": systems/ai9.cpp
void aircondGaugeUpdate();  // "Aircond": systems/aircond.cpp
void soundGaugeUpdate();    // "Sound": systems/switch_clicks.cpp

// Gauge callbacks.
void panGaugeTick();         // "Pan": systems/pan.cpp
void crewGaugeTick();        // "Crew": crew/crew_phases.cpp
void stewardessGaugeTick();  // "Stewardess": cabin/stewardess.cpp
void tugGaugeTick();         // "Tug": tug/pushback.cpp
void squawkGaugeTick();      // "Squawk": systems/squawk.cpp

// "Tug", its control panel (tug/control_panel.cpp): the levers' clicks and the images its two icons
// show (0, 1 or 2).
void tugGaugeSelectForward();
void tugGaugeSelectNeutral();
void tugGaugeSelectBack();
void tugGaugeSelectSteering(std::int32_t position);  // -1 left, 0 centre, 1 right
double tugGaugeDirectionLeverImage();
double tugGaugeSteeringLeverImage();

}  // namespace kavel

#endif
