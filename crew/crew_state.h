// The crew's memory: one record for the whole module, alive from load to unload and never reset in
// between. Where the crew stands in the flight, when it speaks next, and what it has called out.
#ifndef KAVEL_CREW_CREW_STATE_H
#define KAVEL_CREW_CREW_STATE_H

#include <cstdint>

namespace kavel::crew {

// The crew's flight phases. The numbers are the cockpit's own; 13 is never used.
enum CrewPhase : std::int32_t {
  kIdle = 0,
  kPreparation = 1,     // cockpit preparation, the mechanic is called
  kApuStart = 2,        // APU or engine-start switch
  kApuRunning = 3,      // APU up to speed
  kEngineStart = 4,     // the three engines, one by one
  kAfterStart = 5,      // after-start switches, the mechanic leaves
  kTaxiOut = 6,         // parking brake released
  kBrakeCheck = 7,      // brakes tested while taxiing
  kTaxi = 8,            // take-off flaps and navigation set
  kLineUp = 9,          // window shut, wings level, stopped
  kBeforeTakeoff = 10,  // on the runway
  kTakeoff = 11,        // take-off roll and first climb
  kClimb = 12,
  kCruise = 14,         // ends when the altimeter is reset
  kDescent = 15,
  kApproach = 16,       // landing configuration
  kFinal = 17,          // the last card
  kLanding = 18,        // height callouts down to touchdown
  kAfterLanding = 19,
};

// crewStep: the announcement of the phase is pending (0 = watching the phase's conditions).
inline constexpr std::int32_t kAnnouncementPending = 1;
// crewCountdown: any negative value is idle.
inline constexpr std::int32_t kCountdownIdle = -1;

struct CrewState {
  CrewPhase crewPhase = kIdle;
  // 1 = announcement pending, 0 = watching the phase's conditions, 2..9 = the steps of phases 4,
  // 11, 15 and 18.
  std::int32_t crewStep = 0;
  // Calls until the pending announcement; negative = idle. The crew's timed hand movements key on it.
  std::int32_t crewCountdown = kCountdownIdle;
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

// The record itself; tests set it to reach a phase directly.
CrewState& crewState();

}  // namespace kavel::crew

#endif
