// The entry of each gauge's logic, as the gauge table dispatches to it. Each lives in its own folder.
#ifndef KAVEL_MODULE_GAUGE_LOGIC_H
#define KAVEL_MODULE_GAUGE_LOGIC_H

#include <cstdint>

namespace kavel {

// Start and end hooks: the cockpit state file.
void loadCockpitState();
void saveCockpitState();

// Update callbacks of the off-image icons of "AI9", "Aircond" and "Sound".
void apuSoundUpdate();
void aircondSoundUpdate();
void switchClickUpdate();

// Gauge callbacks.
void panGaugeTick();
void crewGaugeTick();
void stewardessGaugeTick();
void tugGaugeTick();
void squawkGaugeTick();

// The tug's control panel: lever operations and the images its two icons show (0, 1 or 2).
void selectForward();
void selectNeutral();
void selectBack();
void selectSteering(std::int32_t position);  // -1 left, 0 centre, 1 right
double directionLeverImage();
double steeringLeverImage();

}  // namespace kavel

#endif
