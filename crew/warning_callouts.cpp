// The engineer's engine failure and fire warnings. One three-digit counter remembers, per engine,
// what has been said: +1 for the failure, +2 for the fire, so each digit ends at 0..3 and never
// carries. It is never reset.
#include "crew/warning_callouts.h"

#include "crew/crew_state.h"
#include "crew/crew_tokens.h"
#include "crew/recordings.h"
#include "module/catalogue.h"
#include "module/numeric.h"
#include "module/panel.h"
#include "module/sound.h"

namespace kavel::crew {
namespace {

constexpr std::int32_t kEngines = 3;
constexpr std::int32_t kPlace[kEngines] = {100, 10, 1};  // engine 1 in the hundreds
constexpr std::int32_t kDigitBase = 10;
constexpr std::int32_t kFailureMark = 1;
constexpr std::int32_t kFireMark = 2;
constexpr double kFailed = 1.0;
constexpr std::int32_t kFireAbove = 1;

constexpr const char* kFailureRecording[kEngines] = {
    recording::kEngine1Failure,
    recording::kEngine2Failure,
    recording::kEngine3Failure,
};
constexpr const char* kFireRecording[kEngines] = {
    recording::kEngine1Fire,
    recording::kEngine2Fire,
    recording::kEngine3Fire,
};
constexpr const char* kFireVariable[kEngines] = {var::kFire1, var::kFire2, var::kFire3};
constexpr const char* kFireEngineVariable[kEngines] = {var::kFireEng1, var::kFireEng2, var::kFireEng3};

// Engine 1's digit is the whole hundreds; the others are taken modulo 10.
std::int32_t digitOf(std::int32_t engine) {
  const std::int32_t digits = crewState().warningCalloutDigits;
  if (engine == 0) return divideTowardZero(digits, kPlace[0]);
  return remainderTowardZero(divideTowardZero(digits, kPlace[engine]), kDigitBase);
}

void call(std::int32_t engine, const char* command, std::int32_t mark) {
  playCommand(command);
  crewState().warningCalloutDigits += mark * kPlace[engine];
}

// A fire is called from either of an engine's fire variables, whichever is seen first.
void fireCallouts(const char* const (&variables)[kEngines]) {
  std::int32_t fire[kEngines];
  for (std::int32_t engine = 0; engine < kEngines; ++engine) fire[engine] = readVariableInt(variables[engine]);
  for (std::int32_t engine = 0; engine < kEngines; ++engine)
    if (fire[engine] > kFireAbove && digitOf(engine) < kFireMark) call(engine, kFireRecording[engine], kFireMark);
}

}  // namespace

void warningCallouts() {
  for (TokenVariable& engine : crewTokens().engineFailed) refreshToken(engine);
  for (std::int32_t engine = 0; engine < kEngines; ++engine)
    if (crewTokens().engineFailed[engine].value == kFailed && digitOf(engine) < kFailureMark)
      call(engine, kFailureRecording[engine], kFailureMark);
  fireCallouts(kFireVariable);
  fireCallouts(kFireEngineVariable);
}

}  // namespace kavel::crew
