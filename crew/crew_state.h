// The crew's memory: one record for the whole module, alive from load to unload and never reset in
// between. Where the crew stands in the flight, when it speaks next, and what it has called out.
#ifndef KAVEL_CREW_CREW_STATE_H
#define KAVEL_CREW_CREW_STATE_H

#include <cstdint>

namespace kavel {

// The crew's flight phases. The numbers are the cockpit's own; 13 is never used.
namespace phase {
inline constexpr std::int32_t kIdle = 0;
inline constexpr std::int32_t kPreparation = 1;    // cockpit preparation, the mechanic is called
inline constexpr std::int32_t kApuStart = 2;       // APU or engine-start switch
inline constexpr std::int32_t kApuRunning = 3;     // APU up to speed
inline constexpr std::int32_t kEngineStart = 4;    // the three engines, one by one
inline constexpr std::int32_t kAfterStart = 5;     // after-start switches, the mechanic leaves
inline constexpr std::int32_t kTaxiOut = 6;        // parking brake released
inline constexpr std::int32_t kBrakeCheck = 7;     // brakes tested while taxiing
inline constexpr std::int32_t kTaxi = 8;           // take-off flaps and navigation set
inline constexpr std::int32_t kLineUp = 9;         // window shut, wings level, stopped
inline constexpr std::int32_t kBeforeTakeoff = 10; // on the runway
inline constexpr std::int32_t kTakeoff = 11;       // take-off roll and first climb
inline constexpr std::int32_t kClimb = 12;
inline constexpr std::int32_t kCruise = 14;        // ends when the altimeter is reset
inline constexpr std::int32_t kDescent = 15;
inline constexpr std::int32_t kApproach = 16;      // landing configuration
inline constexpr std::int32_t kFinal = 17;         // the last card
inline constexpr std::int32_t kLanding = 18;       // height callouts down to touchdown
inline constexpr std::int32_t kAfterLanding = 19;
}  // namespace phase

// crewStep: the announcement of the phase is pending.
inline constexpr std::int32_t kAnnouncementPending = 1;

struct CrewState {
  std::int32_t phase = phase::kIdle;
  // 1 = announcement pending, 0 = watching the phase's conditions, 2..9 = the steps of phases 4,
  // 11, 15 and 18.
  std::int32_t step = 0;
  // Calls until the pending announcement; negative = idle. The crew's timed hand movements key on it.
  std::int32_t countdown = -1;
  // Calls that must pass after a checklist card before the next announcement may play.
  std::int32_t cardSpacing = 0;
  // The two crew switches as read at the start of the call, truncated.
  std::int32_t engineerEnabled = 0;
  std::int32_t copilotEnabled = 0;
  std::int32_t gearDownAnnounced = 1;
  // The altimeter setting as the instrument holds it, in single precision.
  float savedAltimeterSetting = 0.0f;
  std::int32_t announcedFlaps = 0;  // 0, 20 or 35
  std::int32_t takeoffPowerAnnounced = 0;
  std::int32_t decisionCalloutStage = 0;  // 0 none, 1 approaching decision height, 2 decision height
  // One decimal digit per engine (hundreds = engine 1): +1 after its failure callout, +2 after its fire.
  std::int32_t warningCalloutDigits = 0;
};

extern CrewState crew;

}  // namespace kavel

#endif
