// How the crew and the stewardess move through a flight, as a panel maker must drive them: for each
// phase its announcement and the wait after it, what ends the phase (variables and tokens, and the
// crew button), the random delay before the next phase's announcement, and what the crew says and
// does meanwhile. Data only: kavelsim prints docs/crew-flow.md from it and follows the crew with it
// (the timeline, failed expectations), and the crew's and the cabin's unit tests hold it against what
// the module does.
#ifndef KAVELSIM_CREW_FLOW_H
#define KAVELSIM_CREW_FLOW_H

#include <cstdint>
#include <span>

#include "module/catalogue.h"

namespace kavelsim::flow {

// The simulator calls every gauge about 18 times a second; the document gives waits in both.
inline constexpr double kCallsPerSecond = 18.0;

// The two crew switches. The voices always speak; with its switch at 1 a crew member's hands also work
// the cockpit (the phases' "crew's hands"), at 0 they rest. The cockpit state file keeps each under
// [Crew] (Kavel.ini ships them at 0).
struct CrewSwitch {
  const char* variable;
  const char* member;
  const char* stateFileKey;
};
inline constexpr CrewSwitch kCrewSwitches[] = {
    {kavel::var::kVirtCrewBI, "flight engineer", "VirtCrewBI"},
    {kavel::var::kVirtCrew2P, "co-pilot", "VirtCrew2P"},
};

// A press of the crew button loads the crew's countdown with 50: the pending announcement comes 49
// calls after the press, unless the last card's wait still runs then.
inline constexpr std::int32_t kPressBringsAnnouncementAfter = 49;

// The phases kavelsim follows by more than their rows' conditions (sim/expect/crew_follower.cpp).
namespace phase {
inline constexpr std::int32_t kEngineStart = 4;
inline constexpr std::int32_t kBeforeTakeoff = 10;
inline constexpr std::int32_t kTakeoff = 11;
inline constexpr std::int32_t kClimb = 12;
inline constexpr std::int32_t kCruise = 14;
inline constexpr std::int32_t kDescent = 15;  // also where the gear-down jump leaves the crew
}  // namespace phase

// An idle crew, or one whose button is pressed below the cruise, joins a flight already airborne:
// above `airborneAbove` (the height, token 57, truncated) while moving, in the climb from `climbFrom`
// up and in the descent below it.
struct JoinFlight {
  std::int32_t airborneAbove;
  std::int32_t climbFrom;
  std::int32_t pressedBelow;  // the phase a press joins below
  std::int32_t climb;
  std::int32_t descent;
};
inline constexpr JoinFlight kJoinFlight{50, 1500, phase::kCruise, phase::kClimb, phase::kDescent};

enum class Check : std::uint8_t {
  Equals,   // a
  Above,    // strictly above a
  Below,    // strictly below a
  Between,  // strictly between a and b
  OneOf,    // a or b
  Changed,  // no longer the value the crew saved before (a is the saved value in the tests)
};

// One test the crew makes of a named variable (truncated toward zero first) or of a token.
struct Condition {
  const char* variable;  // or nullptr for a token
  std::uint32_t token;
  Check check;
  double a;
  double b;
};

constexpr Condition var(const char* name, Check check, double a, double b = 0.0) { return {name, 0, check, a, b}; }
constexpr Condition token(std::uint32_t id, Check check, double a, double b = 0.0) { return {nullptr, id, check, a, b}; }

// What the crew button does in a phase once its announcement has played.
enum class Button : std::uint8_t {
  Nothing,  // only the conditions end the phase
  Ends,     // a press counts as the conditions met
  Only,     // only a press ends the phase (with `buttonNeeds` holding)
};

// A random wait before the next announcement: base + (r mod spread) calls, r a draw of 0..32767.
// A spread of 0: the next phase follows at once, with no announcement of its own.
struct Delay {
  std::int32_t base;
  std::int32_t spread;
};

struct CrewPhase {
  std::int32_t number;
  const char* name;
  const char* announcement;   // the recording that announces the phase (crew folder), or nullptr
  std::int32_t cardWait;      // calls after the announcement before any other may play, or 0
  std::int32_t watchedStep;   // the crew's step while it watches the conditions (tests reach it so)
  std::span<const Condition> ends;
  bool endsOnAny;             // any one condition ends it, rather than all of them
  Button button;
  std::span<const Condition> buttonNeeds;  // what a press needs besides
  const char* endRecording;   // played as the phase ends, or nullptr
  std::int32_t next;          // -1: nothing but the announcement ends it
  Delay delay;                // before the next phase's announcement
  const char* watchedFrom;  // when the crew begins to watch its conditions; nullptr: once its announcement has played
  const char* endsNote;     // what else ends it or comes of it, in the cockpit's words
  const char* says;           // the callouts of the phase beyond its announcement
  const char* hands;          // what the crew's hands do, with the crew switches on
};

namespace detail {
using kavelsim::flow::Check;
namespace v = kavel::var;
namespace t = kavel::token;

inline constexpr Condition kPowerOn[] = {token(t::kMainPower, Check::Equals, 1)};
inline constexpr Condition kCoverOpen[] = {var(v::kEngstartCover, Check::Equals, 1)};
inline constexpr Condition kStartSwitch[] = {var(v::kAI25Sw, Check::Equals, 1), var(v::kAI9Sw, Check::Equals, 1)};
inline constexpr Condition kApuUp[] = {var(v::kAI9Cnt, Check::Above, 600)};
inline constexpr Condition kEnginesRunning[] = {token(t::kEngine1Speed, Check::Above, 44),
                                                token(t::kEngine2Speed, Check::Above, 44),
                                                token(t::kEngine3Speed, Check::Above, 44)};
inline constexpr Condition kAfterStart[] = {var(v::kAI9Cnt, Check::Equals, 0), var(v::kPT500RLS, Check::Equals, 1),
                                            var(v::kPT500AP, Check::Equals, 1), var(v::kArretir1, Check::Below, 2)};
inline constexpr Condition kBrakeReleased[] = {token(t::kParkingBrake, Check::Below, 32000)};
inline constexpr Condition kBrakeCheck[] = {token(t::kBrakes, Check::Above, 16000)};
inline constexpr Condition kTaxi[] = {var(v::kPOSRIOSel, Check::OneOf, 2, 5), var(v::kRIOInd, Check::Equals, 1),
                                      token(t::kFlapsAngle, Check::Between, 15, 25)};
inline constexpr Condition kLinedUp[] = {var(v::kArretir2, Check::Below, 2), var(v::kOknoLeft, Check::Equals, 0),
                                         var(v::kOknoRight, Check::Equals, 0), token(t::kBank, Check::Between, -30, 30),
                                         token(t::kAirspeed, Check::Below, 5)};
inline constexpr Condition kEnginesIdling[] = {token(t::kEngine1Speed, Check::Above, 10),
                                               token(t::kEngine2Speed, Check::Above, 10),
                                               token(t::kEngine3Speed, Check::Above, 10)};
inline constexpr Condition kReadyForTakeoff[] = {
    token(t::kEngine1Speed, Check::Above, 10), token(t::kEngine2Speed, Check::Above, 10),
    token(t::kEngine3Speed, Check::Above, 10), token(t::kPhaseFlag13, Check::Equals, 1),
    var(v::kDUAHeat, Check::Equals, 1),        var(v::kBooster, Check::OneOf, 1, 3),
    var(v::kFarySvetL, Check::Equals, 2),      token(t::kAirspeed, Check::Below, 2)};
inline constexpr Condition kClimbedOut[] = {token(t::kAltimeterSetting, Check::Between, 1012, 1014),
                                            token(t::kHeight, Check::Above, 500)};
inline constexpr Condition kFlag13[] = {token(t::kPhaseFlag13, Check::Equals, 1)};
inline constexpr Condition kAltimeterReset[] = {token(t::kAltimeterSetting, Check::Changed, 1013.25)};
inline constexpr Condition kApproachReady[] = {token(t::kHeight, Check::Below, 1200), var(v::kBooster, Check::OneOf, 1, 3),
                                               token(t::kPitchScaled, Check::Above, -256)};
inline constexpr Condition kLandingSet[] = {var(v::kFaryVyp, Check::Equals, 1), token(t::kGearPosition, Check::Above, 15000),
                                            token(t::kFlapsAngle, Check::Above, 15)};
inline constexpr Condition kLanded[] = {token(t::kAirspeed, Check::Below, 10)};
inline constexpr Condition kShutDown[] = {token(t::kMainPower, Check::Equals, 0), token(t::kAirspeed, Check::Equals, 0)};
}  // namespace detail

inline constexpr Delay kAtOnce{0, 0};

// A delay of d calls loaded in a call announces d - 1 calls after it (that call counts it down once);
// a delay that comes out at 0 never announces.
constexpr std::int32_t soonestAfter(Delay delay) { return delay.base > 0 ? delay.base - 1 : 0; }
constexpr std::int32_t latestAfter(Delay delay) { return delay.base + delay.spread - 2; }

// In the order of the flight. Phase 13 is not used: the climb goes on to 14.
inline constexpr CrewPhase kCrewPhases[] = {
    {0, "idle", nullptr, 0, 0, {}, false, Button::Only, detail::kPowerOn, nullptr, 1, {500, 1000}, nullptr,
     "the crew button alone; the press that starts the crew does not hurry its announcement", "", ""},
    {1, "cockpit preparation", "cr_ready.wav", 1000, 0, detail::kCoverOpen, true, Button::Ends, {}, nullptr, 2,
     {200, 300}, nullptr, "opening the cover also calls the ground mechanic", "",
     "the engineer switches the cabin seat-belt sign (66389) while token 868 is 1, sets the parking brake (65752) "
     "while token 323 is below 32000, and from 45 calls before the announcement on sends the autopilot master "
     "(66379) on every call until token 619 is no longer 0; the co-pilot sets \"2077_main\" to 1 and "
     "\"2077_germ\" to 7600 and opens the right window (\"Okno_Right\" 1)"},
    {2, "APU start", "cr_k1.wav", 2500, 0, detail::kStartSwitch, true, Button::Nothing, {}, nullptr, 3, {200, 300},
     nullptr, "", "", ""},
    {3, "APU running", "gnd_ready.wav", 0, 0, detail::kApuUp, false, Button::Nothing, {}, "bi_ai9zap.wav", 4,
     {1000, 500}, nullptr, "", "the mechanic signals with his announcement", ""},
    {phase::kEngineStart, "engine start", "bi_ai9norm.wav", 0, 0, detail::kEnginesRunning, false, Button::Nothing, {}, nullptr, 5,
     {500, 500}, "at once, while no engine start is under way (each ends with its \"engine N running\")", "",
     "for the engine that \"AI25_engsel\" selects (1, 2 or 3): below 5% the mechanic clears it (\"clear to start "
     "engine N\", and signals), above 5% the engineer says \"starting\", above 51% \"engine N running\"; an engine "
     "started before the announcement skips it",
     ""},
    {5, "after start", "gnd_allok.wav", 0, 0, detail::kAfterStart, false, Button::Ends, {}, nullptr, 6, {1000, 500},
     nullptr, "", "the mechanic signals and walks away with his announcement",
     "the after-start switches, one by one as the countdown to the announcement falls from 470 to 9 (\"SP50\", "
     "\"Man_sw\", \"ACT5_on\", \"PT500_RLS\", \"PT500_AP\", \"Seat belts\", the SRD, anti-icing and RIO switches, "
     "\"Booster\", \"Fary_vyp\", \"SRD_cond_sw\" and the GMK compass); a press sets the countdown to 50 and so "
     "skips the steps above 50"},
    {6, "before taxi", "cr_k2.wav", 2500, 0, detail::kBrakeReleased, false, Button::Nothing, {}, nullptr, 7,
     {0, 500}, nullptr, "", "", "the engineer releases the starter (65604) on every call while token 568 is above 0"},
    {7, "taxi out", "cr_readytaxi.wav", 500, 0, detail::kBrakeCheck, false, Button::Nothing, {}, "bi_brakes.wav", 8,
     kAtOnce, nullptr, "a touch of the brakes while taxiing", "", ""},
    {8, "taxi", nullptr, 0, 0, detail::kTaxi, false, Button::Ends, {}, nullptr, 9, {500, 500},
     "from the brake check on (the phase has no announcement)", "", "",
     "the engineer sets the take-off flaps (65597) on every call while token 551 is above 5 and the flaps below "
     "5; the co-pilot closes the right window (\"Okno_Right\" 0) in the last 50 calls of the countdown"},
    {9, "line-up", "cr_k3.wav", 2500, 0, detail::kLinedUp, false, Button::Ends, {}, nullptr, 10, {500, 500}, nullptr,
     "", "", ""},
    {phase::kBeforeTakeoff, "before take-off", "cr_k4.wav", 2500, 0, detail::kReadyForTakeoff, false, Button::Ends,
     detail::kEnginesIdling, nullptr, 11, {0, 500}, nullptr, "", "",
     "while the brakes (token 320) are above 10000: the engineer's 66059 and the co-pilot's \"DUA_heat\" 1 on "
     "every call"},
    {phase::kTakeoff, "take-off", "cr_k5.wav", 2500, 7, detail::kClimbedOut, false, Button::Nothing, {}, "cr_ta.wav", 12, kAtOnce,
     "once the take-off callouts have reached \"V two\"", "",
     "engine 2 (token 644) above 90%: \"take-off power normal\"; speed (token 551) above 98, 125, 130, 145 and 160 "
     "knots: \"one hundred twenty\", \"one hundred fifty\", \"stabiliser normal\", \"V one\", \"rotate\"; above "
     "185 knots with the height above 10 m: \"V two\"",
     "at \"V two\" the engineer retracts the gear (66079) and sends 66060; above 210 knots and 100 m, 65595"},
    {phase::kClimb, "climb", nullptr, 0, 0, {}, false, Button::Only, detail::kFlag13, nullptr, 14, {1000, 500}, nullptr,
     "the crew button alone", "the crew saves the altimeter setting on every call: a change of it ends the cruise",
     ""},
    {phase::kCruise, "cruise", "cr_k6.wav", 2500, 0, detail::kAltimeterReset, false, Button::Ends, {}, nullptr, 15, {0, 500},
     nullptr, "", "", ""},
    {phase::kDescent, "descent", "cr_k7.wav", 2500, 2, detail::kApproachReady, false, Button::Ends, {}, nullptr, 16, {0, 500},
     "once the announcement has played and the nose has gone down (pitch, token 65, at -768 or below)",
     "levelling off low for the approach; a press makes both steps at once", "", ""},
    {16, "approach", "cr_k8.wav", 2500, 0, detail::kLandingSet, false, Button::Ends, {}, nullptr, 17, {0, 500},
     nullptr, "", "",
     "the engineer lowers the gear (66080), sets the flaps (65597, 65599) and extends the landing lights "
     "(\"Fary_vyp\" 1) as the speed falls below 275, 230 and 200 knots"},
    {17, "final approach", "cr_k9.wav", 2500, 0, {}, false, Button::Nothing, {}, nullptr, -1, kAtOnce, "",
     "its announcement alone, which takes the crew on to phase 18", "", ""},
    {18, "landing", nullptr, 0, 0, detail::kLanded, false, Button::Nothing, {}, nullptr, 19, kAtOnce, "at once",
     "touchdown; a go-around (above 220 m after a decision callout) takes the crew back to phase 15 with its "
     "announcement pending: press the crew button",
     "\"approaching decision height\" 30 m above the decision height (token 615), \"decision\" 5 m above it; the "
     "heights 70, 60, 50, 40, 30, 20, 15, 10 and 5 m; \"take-off power\" when engine 2 rises above 92% with "
     "\"RTU\" at 0",
     "the landing lights' lamps (\"Fary_svet\") below 350 and 360 m, \"SRD_cond_sw\" 5 below 300 m"},
    {19, "after landing", nullptr, 0, 0, detail::kShutDown, false, Button::Nothing, {}, nullptr, 0, kAtOnce,
     "at once", "main power off and stopped: the crew is idle again", "",
     "lights and flaps (65595) as the speed falls below 9 and 8 knots; with the parking brake set (token 323 above "
     "10000) a press starts the after-landing work 49 calls later: 25 switches and key events over the next 740 "
     "calls, again every 1000 calls while the brake stays set; with \"Virt Crew BI\" at 0 the co-pilot loads that "
     "countdown himself and makes his part of the work"},
};

// What the panel does in a phase besides meeting its conditions, for the walk-through of the flight.
struct PhaseHowTo {
  std::int32_t phase;
  const char* how;
};
inline constexpr PhaseHowTo kPhaseHowTo[] = {
    {0, "(a scenario's `cockpit parked` sets main power on)"},
    {4, "one engine at a time: set \"AI25_engsel\" to its number (1, 2 or 3) while it is below 5% (\"clear to start "
        "engine N\"), then run it up past 5% (\"starting\") and past 51% (\"engine N running\") before the next"},
    {5, "the APU stopped, the two autopilot switches on (the co-pilot's hands set them with \"Virt Crew 2P\" at 1) "
        "and the first attitude indicator uncaged (the cockpit state file loads its cage, \"Arretir1\", which a long "
        "time parked moves up to 90 away)"},
    {7, "taxiing (speed above 1 knot sends the mechanic away)"},
    {9, "stopped on the runway with the wings level and both windows shut"},
    {10, "at the holding point with the engines running"},
    {11, "the take-off roll: engine 2 above 90%, the speed past 98, 125, 130, 145 and 160 knots and past 185 knots "
         "with the height above 10 m (\"V two\"); then climb"},
    {15, "first the nose down (pitch, token 65, at -768 or below), then level off low"},
    {18, "touch down and slow down"},
    {19, "at the stand, with the parking brake set (token 323 above 10000) a press of the crew button starts the "
         "after-landing work of the crew's hands; then"},
};

// The stewardess: even phases wait for the cabin's signs or a token, odd phases count down to their
// announcement. 13 and 14 are not used.
struct CabinPhase {
  std::int32_t number;
  const char* meaning;         // what the condition stands for in the flight
  Condition condition;
  std::int32_t next;
  bool longDelay;              // 2000..6999 calls instead of 1000..4999; unused when no announcement follows
  const char* announcement;    // the recording of the phase that follows (stewardess folder), or nullptr
};

inline constexpr Delay kCabinShortDelay{1000, 4000};
inline constexpr Delay kCabinLongDelay{2000, 5000};

inline constexpr CabinPhase kCabinPhases[] = {
    {0, "boarding", var(kavel::var::kNoSmoking, Check::Equals, 1), 1, false, "st_boarding.wav"},
    {2, "the taxi", token(kavel::token::kGroundSpeed, Check::Above, 10), 3, false, "st_hello.wav"},
    {4, "moving, once she has greeted", token(kavel::token::kAirspeed, Check::Above, 3), 5, false, "st_takeoff.wav"},
    {6, "the climb", token(kavel::token::kHeight, Check::Above, 1500), 7, true, "st_info.wav"},
    {8, "the cruise", var(kavel::var::kSeatBeltsCabin, Check::Equals, 0), 9, false, "st_fl.wav"},
    {10, "the descent", var(kavel::var::kSeatBeltsCabin, Check::Equals, 1), 11, false,
     "st_descend.wav"},
    {12, "the landing, with the sign still on", token(kavel::token::kAirspeed, Check::Below, 42), 15, false,
     "st_land.wav"},
    {16, "arrival at the stand, with token 868 at 0", token(kavel::token::kGroundSpeed, Check::Below, 14), 17, false,
     nullptr},
    {18, "the end of the flight", var(kavel::var::kNoSmoking, Check::Equals, 0), 0, false, nullptr},
};

// The tug's two calls of the mechanic, counted in its own calls from the click on its direction lever,
// which sets the count to -(r mod 5000): each call adds one, the brake call comes at 100 (with the brake
// released) and the push call at 2000. In its stop the brake call comes at 500 of a count from 0.
struct TugCalls {
  std::int32_t startDelaySpread;
  std::int32_t brakeCallAt;
  std::int32_t pushCallAt;
  std::int32_t stopBrakeCallAt;
};
inline constexpr TugCalls kTugCalls{5000, 100, 2000, 500};

}  // namespace kavelsim::flow

#endif
