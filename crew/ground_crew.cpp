// The ground mechanic, driven through "Maintenance Man", and the engine-start exchange of phase 4
// between the mechanic and the flight engineer.
#include "crew/ground_crew.h"

#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/recordings.h"
#include "module/catalogue.h"
#include "module/ground_crew_state.h"
#include "module/panel.h"
#include "module/sound.h"

namespace kavel::crew {

namespace {

// The figure's values of "Maintenance Man".
constexpr std::int32_t kFigureAbsent = 0;
constexpr std::int32_t kFigureStanding = 100;
constexpr std::int32_t kFigureSignalling = 150;
constexpr std::int32_t kFigureWalking = 2;

constexpr std::int32_t kSignalCalls = 150;
constexpr std::int32_t kWalkCalls = 450;
constexpr std::int32_t kTimerEnds = 1;  // the timer value at which a signal or walk ends

// The mechanic steps away as soon as the aircraft rolls.
constexpr double kRollingAbove = 1.0;

void showFigure(std::int32_t figure) { writeVariable(var::kMaintenanceMan, static_cast<double>(figure)); }

constexpr const char* kMechanicEngineRecording[3] = {
    recording::kMechanicEngine1,
    recording::kMechanicEngine2,
    recording::kMechanicEngine3,
};
constexpr const char* kEngineerEngineRecording[3] = {
    recording::kEngine1Started,
    recording::kEngine2Started,
    recording::kEngine3Started,
};

constexpr double kStartingAbove = 5.0;  // below it the engine is still at rest
constexpr double kStartedAbove = 51.0;

// The crew's step while an engine starts: 0 none, 1 starter requested, 2 engine turning.
constexpr std::int32_t kStartRequested = 1;
constexpr std::int32_t kEngineTurning = 2;

}  // namespace

void updateGroundCrew() {
  const std::int32_t figure = readVariableInt(var::kMaintenanceMan);
  if (figure == kFigureAbsent) showFigure(kFigureStanding);

  if (figure == kFigureStanding) {
    if (groundCrewState().state == mechanic::kSignal || groundCrewState().state == mechanic::kSignalThenWalk) {
      showFigure(kFigureSignalling);
      groundCrewState().timer = kSignalCalls;
    } else if (groundCrewState().state == mechanic::kWalkAway) {
      showFigure(kFigureWalking);
      groundCrewState().timer = kWalkCalls;
    }
  }

  if (groundCrewState().timer > 0) --groundCrewState().timer;

  if (groundCrewState().timer == kTimerEnds) {
    if (groundCrewState().state == mechanic::kSignal) {
      showFigure(kFigureStanding);
      groundCrewState().state = mechanic::kStanding;
    } else if (groundCrewState().state == mechanic::kWalkAway) {
      showFigure(kFigureAbsent);
      groundCrewState().state = mechanic::kAbsent;
    } else if (groundCrewState().state == mechanic::kSignalThenWalk) {
      // The walk follows at once, without a decrement of its own in this call.
      showFigure(kFigureWalking);
      groundCrewState().timer = kWalkCalls;
      groundCrewState().state = mechanic::kWalkAway;
    }
  }

  if (refreshToken(crewTokens().airspeed) > kRollingAbove) {
    showFigure(kFigureAbsent);
    groundCrewState().state = mechanic::kAbsent;
  }
}

// The selector names the engine being started; the exchange runs 0 -> 1 -> 2 -> 0 once per engine
// and may pass several steps in one call.
bool engineStartCallouts() {
  CrewState& state = crewState();
  const std::int32_t selector = readVariableInt(var::kAI25EngSel);
  for (TokenVariable& engine : crewTokens().engineSpeed) refreshToken(engine);
  const bool valid = selector >= 1 && selector <= 3;
  const std::size_t index = valid ? static_cast<std::size_t>(selector - 1) : 0;
  const double speed = valid ? crewTokens().engineSpeed[index].value : 0.0;

  if (state.crewStep == 0) {
    if (!(valid && speed < kStartingAbove)) return true;
    playCommand(kMechanicEngineRecording[index]);
    state.crewStep = kStartRequested;
    groundCrewState().state = mechanic::kSignal;
  }
  if (state.crewStep == kStartRequested) {
    if (!(valid && speed > kStartingAbove)) return false;
    playCommand(recording::kEngineStarting);
    state.crewStep = kEngineTurning;
  }
  if (state.crewStep == kEngineTurning) {
    if (!(valid && speed > kStartedAbove)) return false;
    playCommand(kEngineerEngineRecording[index]);
    state.crewStep = 0;
    return true;
  }
  return false;
}

}  // namespace kavel::crew
