// The stewardess: on every call of her gauge she answers a pending call from the cockpit, follows the
// flight through her phases, counts down to her next announcement and makes it when the count runs out.
#include "cabin/announcement_delays.h"
#include "cabin/recordings.h"
#include "cabin/stewardess_state.h"
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/key_events.h"
#include "module/panel.h"
#include "module/random.h"
#include "module/sound.h"

namespace kavel {
namespace cabin {
namespace {

// Intercom selector "SPU2 sel": the cabin hears the cockpit only at this position.
constexpr std::int32_t kSelectorAtCabin = 2;

// Values of "Stewardess Call".
constexpr std::int32_t kCallReady = 1;
constexpr std::int32_t kCallHot = 2;
constexpr std::int32_t kCallCold = 3;
constexpr std::int32_t kCallWarn = 4;
constexpr double kNoCall = 0.0;
constexpr double kOwnCall = 1.0;  // the call she places herself before taxi

// Cockpit sign switches ("No smoking", "Seat Belts").
constexpr std::int32_t kSignOff = 0;
constexpr std::int32_t kSignOn = 1;

// Simulator values, compared as doubles.
constexpr double kHelloAbove = 10.0;       // token 624, phase 2
constexpr double kTakeoffAbove = 3.0;      // token 551, phase 4
constexpr double kInfoAbove = 1500.0;      // token 614, phase 6
constexpr double kTurbulenceAbove = 60.0;  // token 624, phase 11: st_turb, else st_descend
constexpr double kLandingBelow = 42.0;     // token 551, phase 12
constexpr double kArrivalBelow = 14.0;     // token 624, phase 16
constexpr double kSeatBeltSignOn = 1.0;    // token 868
constexpr double kSeatBeltSignOff = 0.0;

StewardessState state;

// One record per simulator value, refreshed just before every test that reads it.
TokenVariable groundSpeed{token::kGroundSpeed, 0, 0.0};
TokenVariable seatBeltSign{token::kSeatBeltSign, 0, 0.0};
TokenVariable airspeed{token::kAirspeed, 0, 0.0};
TokenVariable height{token::kHeight, 0, 0.0};

void loadShortDelay() { state.announcementCountdown = shortDelay(drawRandom()); }
void loadLongDelay() { state.announcementCountdown = longDelay(drawRandom()); }

// A call from the cockpit is heard only with the selector at the cabin; then it is answered (calls 2
// and 3 only once she has boarded the passengers) and cleared, whatever it was.
void answerCockpitCall() {
  if (readVariableInt(var::kSPU2Sel) != kSelectorAtCabin) return;
  const std::int32_t call = readVariableInt(var::kStewardessCall);
  const bool passengersAboard = state.phase > kBoarding;
  if (call == kCallReady) {
    playCommand(recording::kReplyReady);
  } else if (call == kCallHot && passengersAboard) {
    playCommand(recording::kReplyHot);
  } else if (call == kCallCold && passengersAboard) {
    playCommand(recording::kReplyCold);
  } else if (call == kCallWarn) {
    playCommand(recording::kReplyWarn);
  }
  writeVariable(var::kStewardessCall, kNoCall);
}

// The conditions of the waiting phases, in the order they are tested. No transition leads into a phase
// tested later, so testing them one after another is the same as testing the one the phase names.
void followTheFlight() {
  switch (state.phase) {
    case kAtGate:
      if (readVariableInt(var::kNoSmoking) == kSignOn) {
        state.phase = kBoardingDue;
        loadShortDelay();
      }
      break;
    case kBoarding:
      if (refreshToken(groundSpeed) > kHelloAbove) {
        if (refreshToken(seatBeltSign) == kSeatBeltSignOn) {
          sendKeyEvent(key::kSeatBeltSignToggle, 0);
          writeVariable(var::kStewardessCall, kOwnCall);
        }
        state.phase = kHelloDue;
        loadShortDelay();
      }
      break;
    case kBeforeTakeoff:
      if (refreshToken(airspeed) > kTakeoffAbove) {
        state.phase = kTakeoffDue;
        loadShortDelay();
      }
      break;
    case kDeparture:
      if (refreshToken(height) > kInfoAbove) {
        state.phase = kInfoDue;
        loadLongDelay();
      }
      break;
    case kClimb:
      if (readVariableInt(var::kSeatBeltsCabin) == kSignOff) {
        state.phase = kFlightLevelDue;
        loadShortDelay();
      }
      break;
    case kCruise:
      if (readVariableInt(var::kSeatBeltsCabin) == kSignOn) {
        state.phase = kSeatBeltsDue;
        loadShortDelay();
      }
      break;
    case kSeatBeltsOn:
      if (readVariableInt(var::kSeatBeltsCabin) == kSignOff) {
        state.phase = kCruise;  // the countdown stays idle until the sign comes on again
      } else if (refreshToken(airspeed) < kLandingBelow) {
        state.phase = kLandingDue;
        loadShortDelay();
      }
      break;
    case kRollout:
      if (refreshToken(groundSpeed) < kArrivalBelow && refreshToken(seatBeltSign) == kSeatBeltSignOff) {
        state.phase = kArrivalDue;
        loadShortDelay();
      }
      break;
    case kArrived:
      if (readVariableInt(var::kNoSmoking) == kSignOff) state.phase = kAtGate;
      break;
    default:
      break;  // the announcement phases wait for the countdown
  }
}

// True in the call in which the pending announcement is due. A delay loaded in this same call is
// already counted once, so a delay of d announces d - 1 calls after the call that loaded it.
bool countdownRunsOut() {
  if (state.announcementCountdown < 0) return false;
  state.announcementCountdown -= 1;
  return state.announcementCountdown == 0;
}

// Every announcement leads to a waiting phase; the phase is set before the recording starts.
void announce() {
  switch (state.phase) {
    case kBoardingDue:
      state.phase = kBoarding;
      playCommand(recording::kBoarding);
      break;
    case kHelloDue:
      state.phase = kBeforeTakeoff;
      playCommand(recording::kHello);
      break;
    case kTakeoffDue:
      state.phase = kDeparture;
      playCommand(recording::kTakeoff);
      break;
    case kInfoDue:
      state.phase = kClimb;
      playCommand(recording::kInfo);
      break;
    case kFlightLevelDue:
      state.phase = kCruise;
      playCommand(recording::kFlightLevel);
      break;
    case kSeatBeltsDue: {
      // Chosen by the value as it reads now, not when the sign came on.
      const bool turbulence = refreshToken(groundSpeed) > kTurbulenceAbove;
      state.phase = kSeatBeltsOn;
      playCommand(turbulence ? recording::kTurbulence : recording::kDescent);
      break;
    }
    case kLandingDue:
      state.phase = kRollout;
      playCommand(recording::kLanding);
      break;
    case kArrivalDue:
      state.phase = kArrived;
      sendKeyEvent(key::kSeatBeltSignToggle, 0);
      break;
    default:
      break;
  }
}

}  // namespace

StewardessState& stewardessState() { return state; }

}  // namespace cabin

void stewardessGaugeTick() {
  cabin::answerCockpitCall();
  cabin::followTheFlight();
  if (cabin::countdownRunsOut()) cabin::announce();
}

}  // namespace kavel
