// The crew's recordings, as the command strings that play them beside the wave channel. Every one
// lives in the crew's recording folder; each constant names only its file (module/recordings.h joins).
// The speaker is in the file's prefix: "bi_" flight engineer, "2p_" co-pilot, "cr_" the crew's
// checklist cards, "gnd_" ground mechanic.
#ifndef KAVEL_CREW_RECORDINGS_H
#define KAVEL_CREW_RECORDINGS_H

#include "module/recordings.h"

namespace kavel::crew::recording {

// Checklist cards and the phase announcements.
inline constexpr auto kReady = recordingCommand(recording_folder::kCrew, "cr_ready.wav");
// Phase 2 plays this through the table in announce(), which also holds off the next announcement
// for 2500 calls and sets the step to 0, so the start switches are watched only from then on.
inline constexpr auto kCard1 = recordingCommand(recording_folder::kCrew, "cr_k1.wav");
inline constexpr auto kCard2 = recordingCommand(recording_folder::kCrew, "cr_k2.wav");
inline constexpr auto kReadyToTaxi = recordingCommand(recording_folder::kCrew, "cr_readytaxi.wav");
// Card numbers do not follow phase numbers. This one belongs to phase 9, because phase 8 is
// entered with the step already at 0 and has no row in the announcement table.
inline constexpr auto kCard3 = recordingCommand(recording_folder::kCrew, "cr_k3.wav");
inline constexpr auto kCard4 = recordingCommand(recording_folder::kCrew, "cr_k4.wav");
inline constexpr auto kCard5 = recordingCommand(recording_folder::kCrew, "cr_k5.wav");
// takeoffBlock() plays this directly, so it sets no card spacing. The step goes to 0 with it, and
// the climb block can run in the same call.
inline constexpr auto kTakeoffComplete = recordingCommand(recording_folder::kCrew, "cr_ta.wav");
inline constexpr auto kCard6 = recordingCommand(recording_folder::kCrew, "cr_k6.wav");
// A crew that joins in flight or jumps on gear-down enters phase 15 without a pending announcement
// and skips this card.
inline constexpr auto kCard7 = recordingCommand(recording_folder::kCrew, "cr_k7.wav");
inline constexpr auto kCard8 = recordingCommand(recording_folder::kCrew, "cr_k8.wav");
// Its table row alone names a next phase. Without that, the crew would stay in phase 17, and
// endOfFlight() ignores phases up to 17.
inline constexpr auto kCard9 = recordingCommand(recording_folder::kCrew, "cr_k9.wav");
inline constexpr auto kApproachingDecision = recordingCommand(recording_folder::kCrew, "cr_decision.wav");

// The ground mechanic.
inline constexpr auto kMechanicReady = recordingCommand(recording_folder::kCrew, "gnd_ready.wav");
// The same table row requests a signal followed by a walk. With the figure standing, the timer is
// set to 150 and drops to 149 in one call, so the walk starts on the 149th call, or the figure
// vanishes earlier if airspeed exceeds 1.
inline constexpr auto kMechanicAllClear = recordingCommand(recording_folder::kCrew, "gnd_allok.wav");
// The engine selector minus 1 indexes these three, so their order in the array must match the
// engine numbers.
inline constexpr auto kMechanicEngine1 = recordingCommand(recording_folder::kCrew, "gnd_eng1.wav");
inline constexpr auto kMechanicEngine2 = recordingCommand(recording_folder::kCrew, "gnd_eng2.wav");
inline constexpr auto kMechanicEngine3 = recordingCommand(recording_folder::kCrew, "gnd_eng3.wav");

// The flight engineer: APU, engine start, brakes, gear and flaps.
inline constexpr auto kApuStarted = recordingCommand(recording_folder::kCrew, "bi_ai9zap.wav");
// Playing this sets the step to 0, the only step from which engineStartCallouts() has the mechanic
// call an engine.
inline constexpr auto kApuNormal = recordingCommand(recording_folder::kCrew, "bi_ai9norm.wav");
// Shared by all three engines. With selector 2, a speed of 3 plays the mechanic's engine 2 call, 6
// plays this, and 52 plays the engineer's engine 2 call.
inline constexpr auto kEngineStarting = recordingCommand(recording_folder::kCrew, "bi_engstart.wav");
inline constexpr auto kEngine1Started = recordingCommand(recording_folder::kCrew, "bi_eng1.wav");
inline constexpr auto kEngine2Started = recordingCommand(recording_folder::kCrew, "bi_eng2.wav");
inline constexpr auto kEngine3Started = recordingCommand(recording_folder::kCrew, "bi_eng3.wav");
// Played once, since the same test moves the crew from phase 7 to 8.
inline constexpr auto kBrakes = recordingCommand(recording_folder::kCrew, "bi_brakes.wav");
// Needs gearDownAnnounced at 1 and clears it, so it cannot repeat until the gear has been called
// down. Joining in flight clears the flag too, which keeps already retracted gear silent.
inline constexpr auto kGearUp = recordingCommand(recording_folder::kCrew, "bi_gearup.wav");
inline constexpr auto kGearDown = recordingCommand(recording_folder::kCrew, "bi_geardn.wav");
inline constexpr auto kFlaps0 = recordingCommand(recording_folder::kCrew, "bi_flaps0.wav");
inline constexpr auto kFlaps20 = recordingCommand(recording_folder::kCrew, "bi_flaps20.wav");
inline constexpr auto kFlaps35 = recordingCommand(recording_folder::kCrew, "bi_flaps35.wav");

// The take-off roll: the engineer's power and stabiliser, the co-pilot's speeds, the engineer's V2.
inline constexpr auto kTakeoffPower = recordingCommand(recording_folder::kCrew, "bi_tonorm.wav");
inline constexpr auto kSpeed120 = recordingCommand(recording_folder::kCrew, "2p_120.wav");
inline constexpr auto kSpeed150 = recordingCommand(recording_folder::kCrew, "2p_150.wav");
inline constexpr auto kStabiliser = recordingCommand(recording_folder::kCrew, "bi_stabnorm.wav");
inline constexpr auto kV1 = recordingCommand(recording_folder::kCrew, "2p_V1.wav");
inline constexpr auto kVR = recordingCommand(recording_folder::kCrew, "2p_VR.wav");
inline constexpr auto kV2 = recordingCommand(recording_folder::kCrew, "bi_V2.wav");

// The final approach: decision height, take-off power as the pilot applies it, the heights.
inline constexpr auto kDecision = recordingCommand(recording_folder::kCrew, "bi_vpr.wav");
inline constexpr auto kTakeoffPowerApplied = recordingCommand(recording_folder::kCrew, "bi_engto.wav");
inline constexpr auto kHeight70 = recordingCommand(recording_folder::kCrew, "bi_70.wav");
inline constexpr auto kHeight60 = recordingCommand(recording_folder::kCrew, "bi_60.wav");
inline constexpr auto kHeight50 = recordingCommand(recording_folder::kCrew, "bi_50.wav");
inline constexpr auto kHeight40 = recordingCommand(recording_folder::kCrew, "bi_40.wav");
inline constexpr auto kHeight30 = recordingCommand(recording_folder::kCrew, "bi_30.wav");
inline constexpr auto kHeight20 = recordingCommand(recording_folder::kCrew, "bi_20.wav");
inline constexpr auto kHeight15 = recordingCommand(recording_folder::kCrew, "bi_15.wav");
inline constexpr auto kHeight10 = recordingCommand(recording_folder::kCrew, "bi_10.wav");
inline constexpr auto kHeight5 = recordingCommand(recording_folder::kCrew, "bi_5.wav");

// Engine failures and fires.
inline constexpr auto kEngine1Failure = recordingCommand(recording_folder::kCrew, "bi_fail1.wav");
inline constexpr auto kEngine2Failure = recordingCommand(recording_folder::kCrew, "bi_fail2.wav");
inline constexpr auto kEngine3Failure = recordingCommand(recording_folder::kCrew, "bi_fail3.wav");
// A failure adds 1 and a fire adds 2 to the engine's digit in warningCalloutDigits, so engine 1
// with both called out reads 300.
inline constexpr auto kEngine1Fire = recordingCommand(recording_folder::kCrew, "bi_fire1.wav");
inline constexpr auto kEngine2Fire = recordingCommand(recording_folder::kCrew, "bi_fire2.wav");
inline constexpr auto kEngine3Fire = recordingCommand(recording_folder::kCrew, "bi_fire3.wav");

}  // namespace kavel::crew::recording

#endif
