// What a panel maker needs to know beyond the names the catalogue lists: what each named variable and
// token means, its unit and which values pass. The panel interface reference (`kavelsim interface`) is
// made from this, the catalogue, the key events' names (sim/interface/key_events.cpp) and the
// recordings' table (sim/interface/recordings.cpp).
#ifndef KAVELSIM_PANEL_INTERFACE_DATA_H
#define KAVELSIM_PANEL_INTERFACE_DATA_H

#include <cstdint>

#include "module/catalogue.h"

namespace kavelsim::interface {

// One row of the notes on named variables, which noteOf searches by name. The catalogue decides
// which variables are listed, so a row for a name it lacks does not show in the reference, and a
// variable without a row gets the fallback words of its table. The members point to string
// literals, which lets the tables be constexpr.
struct VariableNote {
  // Must match the catalogue's name exactly: "GMK mk" has a blank where "GMK_p2" has an
  // underscore. A name should occur once in a table, since the search stops at the first match.
  const char* name;
  // Fills one cell of a Markdown table. Bars are escaped on output and may be written plainly, but
  // a line break would cut the row in two.
  const char* note;  // its values and what they mean, in the cockpit's words
};

// Names the module only looks up: the panel's other gauges must create them.
inline constexpr VariableNote kLookedUpNotes[] = {
    {"bi kkp", "the crew button: the panel sets 1 when it is pressed; the crew reads it on every call and sets it back to 0"},
    {"engstart cover", "the engine-start cover: 1 open; opening it in phase 1 calls the ground mechanic"},
    {"Maintenance Man", "the ground mechanic's figure, which the panel or the aircraft model shows: 0 absent, 100 standing, 150 signalling, 2 walking away; the crew sets it and waits for 0 and 100"},
    {"AI25_engsel", "the engine start selector: 1, 2 or 3, the engine being started"},
    {"AI25_sw", "the engine start switch: 1 on"},
    {"AI9_sw", "the APU (AI-9) switch: 1 on"},
    {"AI9_cnt", "the APU's run-up counter, kept by the panel: above 600 the crew reports the APU started"},
    {"2077_main", "a switch of the 2077 unit: the crew sets 1"},
    {"2077_germ", "a setting of the 2077 unit: the crew sets 7600"},
    {"Fary_svet", "the landing lights' lamps: the crew sets 1 to 6"},
    {"Fary_svet_L", "the left landing light: the crew tests 2, below 2 and other than 1"},
    {"Fary_svet_R", "the right landing light: the crew tests below 2 and other than 1"},
    {"Fire_1", "engine 1 fire warning: above 1 the flight engineer calls the fire"},
    {"Fire_2", "engine 2 fire warning: above 1 the flight engineer calls the fire"},
    {"Fire_3", "engine 3 fire warning: above 1 the flight engineer calls the fire"},
    {"FireEng_1", "engine 1 fire (a second signal): above 1 the flight engineer calls the fire"},
    {"FireEng_2", "engine 2 fire (a second signal): above 1 the flight engineer calls the fire"},
    {"FireEng_3", "engine 3 fire (a second signal): above 1 the flight engineer calls the fire"},
    {"GMK mk", "a switch of the GMK compass: the crew sets 1 and 0"},
    {"GMK_p2", "the GMK compass's second card: at start the module sets it to the negative of \"GMK_p\" after the parked drift; the crew sets 0"},
    {"Obl_C", "centre: the crew tests below -1500, below -1000, between -1000 and -700 and above 150, and sets -1500"},
    {"Obl_L", "left: the crew tests below -1500 and sets -1500"},
    {"Obl_R", "right: the crew tests below -1500 and sets -1500"},
    {"Okno_Left", "the left cockpit window: nonzero open"},
    {"Okno_Right", "the right cockpit window: nonzero open; the crew sets 1 and 0"},
    {"RTU", "the RTU unit: the crew tests 0"},
    {"SP50", "the SP-50 landing system: the crew sets 1 and 0"},
    {"Steklo_ice", "windshield ice, kept by the panel: the crew tests above 4000, between 3500 and 4000, between 2000 and 2200 and between 1400 and 1600"},
    {"Sound", "a request to the Sound gauge: 1 to 5 plays snd_1 to snd_5 once and is set back to 0; the co-pilot asks for 4"},
    {"Stewardess Call", "a call from the cockpit to the cabin, heard with \"SPU2 sel\" at 2: 1 ready?, 2 too hot, 3 too cold, 4 a warning; the stewardess answers and sets 0, and sets 1 herself when she calls the cockpit before taxi"},
    {"Seat Belts", "the cabin's seat-belt sign as the stewardess reads it: 1 on, 0 off. Not the crew's \"Seat belts\" (small b): the two names differ only in case, and are one variable only where the host matches names without case"},
    {"Tug State", "the tug's state for the panel's drawing: the tug sets 1, 100, 150 and 0"},
    {"MyPan", "a request to the Pan gauge: 2 or 3 sends its key-event burst and sets 1; 0 is idle"},
    {"EL_sel", "the electrical selector: at 2 the Pan gauge writes its two values to the IPC data module"},
    {"CO70_ident", "the transponder's ident button: the panel sets 1; the Squawk gauge passes it on and sets 0"},
};

// Names the module creates and saves (their start values come from Kavel.ini).
inline constexpr VariableNote kCreatedNotes[] = {
    {"3D Crew", "the 3D cockpit shows the crew figures: 1 shown"},
    {"3D Pax", "the 3D cockpit shows the passengers: 1 shown"},
    {"3D Yoke", "the 3D cockpit shows the yokes: 1 shown"},
    {"Virt Fail", "failures of the virtual crew allowed: 1 on; the crew reads it, no decision depends on it"},
    {"Virt Crew BI", "the crew switch of the flight engineer: 1 he acts (sets switches, sends key events), 0 he only calls out"},
    {"Virt Crew 2P", "the crew switch of the co-pilot: 1 he acts, 0 he only calls out"},
    {"ACT5_on", "the ACT-5 unit: the crew sets 1 and 0"},
    {"GMK_p", "the GMK compass card: drifts while parked (kept within -360 to 360); the crew tests above 0 and 0 and sets 0"},
    {"Arretir1", "the first attitude indicator's cage: drifts while parked (kept within -90 to 90); the crew waits for below 2"},
    {"Arretir2", "the second attitude indicator's cage: drifts while parked (kept within -90 to 90); the crew waits for above 1"},
    {"Booster", "the booster: the crew tests 1 or 3 and compares it with \"DUA_heat\"; sets 1 and 0"},
    {"PT500_RLS", "a switch of the PT-500: the crew tests 1 and compares it with \"PT500_AP\"; sets 1 and 0"},
    {"PT500_AP", "a switch of the PT-500: compared with \"PT500_RLS\"; the crew sets 1 and 0"},
    {"Man_sw", "the manometer switch: the crew sets 1 and 0"},
    {"SPU sel", "the crew intercom selector: at start a value above 0 selects one intercom key event, else the other"},
    {"SPU2 sel", "the cabin intercom selector: at 2 the cockpit's calls reach the stewardess"},
    {"Fary_vyp", "the landing lights extended: the crew tests 1 and sets 1 and 0"},
    {"DUA_heat", "the DUA sensor heating: the crew tests 1 and sets 1 and 0"},
    {"RIO_ind", "the RIO icing indicator: the crew tests 1 and sets 1 and 0"},
    {"POS_auto", "the anti-icing system's automatic mode: the crew sets 1 and 0"},
    {"POS_sel", "the anti-icing selector: the crew sets 2, 1 and 0"},
    {"POS_eng1", "engine 1 anti-icing: the crew sets 1 and 0"},
    {"POS_eng2", "engine 2 anti-icing: the crew sets 1 and 0"},
    {"POS_eng3", "engine 3 anti-icing: the crew sets 1 and 0"},
    {"POS_RIO_sel", "the anti-icing indicator selector: the crew tests 2 or 5 and sets 2 and 0"},
    {"Steklo", "the windshield heating: the crew sets 1 and 0"},
    {"Steklo_sel", "the windshield heating selector: the crew sets 1 and 0"},
    {"SRD_cond_sw", "an SRD switch: the crew tests below 2 and sets 4 and 5"},
    {"SRD_vozd_sw", "an SRD switch: the crew sets 2 and 0"},
    {"SRD_rez_sw", "an SRD switch: the crew tests 1 and 2 and sets 1, 2 and 0"},
    {"SRD_tsalon_sw", "an SRD switch: the crew sets 2 and 0"},
    {"No smoking", "the no-smoking sign: 1 starts the stewardess's sequence of a flight, 0 ends it"},
    {"Seat belts", "the crew's seat-belt switch: the crew sets 1 and 0. Not the cabin's \"Seat Belts\" (capital B)"},
    {"CO70_sw", "the transponder's power: nonzero on, for the Squawk gauge"},
    {"CO70_mode", "the transponder's mode selector: the Squawk gauge passes crossings between below 2 and 2 or more"},
};

// Kept by the cockpit state file alone: no gauge of the module tests or writes these.
inline constexpr char kStateOnlyNote[] = "saved and restored by the module; the panel's gauges use it as they like";

// What a reader needs to make sense of a token's number. printTokens gets the row through
// tokenNoteOf and fills the What, Unit and Use columns from name, unit and note. A token without a
// row is still listed, with those columns blank, so a token newly read by the module needs a row
// here to be explained.
struct TokenNote {
  // The key of the row. The ids ascend in the table and none occurs twice; keep both when adding
  // one, so that an id has one meaning and is easy to find.
  std::uint32_t id;
  // Printed without the escape that unit and note get, so it must hold no bar. Some flags are
  // named for the state that 1 stands for, such as "engine 1 failed".
  const char* name;    // what the value is, in the cockpit's words
  // Gives the scale too where the number is not in everyday units. Latitude is in metres: 45
  // degrees north is an eighth of 40,007,000 m, or 5,000,875. Longitude is a fraction of a turn
  // times 2^48: 90 degrees east is a quarter turn, 2^46. Pitch is in 1/256 degree: 5 degrees nose
  // down is -1280.
  const char* unit;    // its unit or its range of values
  // Holds its own leading space where one is wanted: 130 with " knots" reads "130 knots", 51 with
  // "%" reads "51%". It is empty for flags, codes and scaled values such as pitch, where an
  // everyday unit after the raw number would mislead. The reference has no column for it.
  const char* suffix;  // written after a number of it: " knots", " m", "%", "°", or ""
  // Limits are in the token's own unit unless the text says otherwise. Pitch says so: its limits
  // are degrees after the division. A raw -700 truncates to -2 and is not below -2, while -768
  // gives -3 and is.
  const char* note;    // which values the module tests and what for
};

// The rows follow the ids, so what belongs to the three engines lies apart: failure at 564, 574
// and 584, combustion at 565, 575 and 585, speed at 625, 644 and 663. A change to one engine's
// note may be due in the other two as well, though engine 2's speed alone also lists 90 and 92.
// The degree sign is written as an escape, so it does not depend on the encoding of the source.
inline constexpr TokenNote kTokenNotes[] = {
    {13, "lined-up flag", "0 or 1", "", "1 when lined up and in the climb, 0 otherwise"},
    {65, "pitch", "1/256 degree, nose down below 0", "", "divided by 256 and truncated: below -2 (nose down), above -1"},
    {71, "latitude", "metres north of the equator, on a 40,007,000 m meridian", " m", "the tug's route position"},
    {72, "longitude", "a fraction of a turn east, times 2^48", "", "the tug's route position"},
    {74, "bank", "degrees", "\u00b0", "truncated: between -29 and 29 for the line-up"},
    {75, "altimeter setting", "hPa", " hPa", "between 1012 and 1014 (single precision); saved in the climb, a change ends the cruise"},
    {82, "altitude", "metres", " m", "refreshed by the tug, its value unused"},
    {86, "heading", "degrees", "\u00b0", "the tug's panel and turns"},
    {130, "APU sound state", "a code", "", "8, 9, 16308, 16309"},
    {165, "air-conditioning sound state", "a code", "", "8, 9, 16308, 16309"},
    {320, "brakes", "0 to 32767 (full)", "", "above 16000: the brake check; above 10000: brakes held before take-off"},
    {323, "parking brake", "0 to 32767 (set)", "", "32000 and above set, below released; above 10000 after landing"},
    {328, "flaps handle", "a position, 0 up", "", "above 0 for the flaps-20 callout"},
    {332, "gear position", "0 up to 16383 down", "", "0 up, above 15000 down"},
    {341, "vertical speed", "its sign: below 0 sinking", "", "truncated, below 0: the anti-icing steps after start"},
    {368, "spoilers", "a position, 0 retracted", "", "0: the engineer arms them after start"},
    {551, "speed", "knots (indicated)", " knots", "the crew's speed callouts and phases; the cabin's 3 and 42"},
    {564, "engine 1 failed", "0 or 1", "", "1: the failure callout"},
    {565, "engine 1 combustion", "0 or 1", "", "0: the co-pilot's engine switch after start"},
    {568, "starter engaged", "0 or 1", "", "above 0: the engineer releases it before taxi"},
    {574, "engine 2 failed", "0 or 1", "", "1: the failure callout"},
    {575, "engine 2 combustion", "0 or 1", "", "0: the co-pilot's engine switch after start"},
    {584, "engine 3 failed", "0 or 1", "", "1: the failure callout"},
    {585, "engine 3 combustion", "0 or 1", "", "0: the co-pilot's engine switch after start"},
    {614, "height above ground", "metres", " m", "the crew's height callouts and phases; the cabin's 1500"},
    {615, "decision height", "metres", " m", "against token 614: the decision callouts"},
    {619, "autopilot", "0 or 1", "", "0: the engineer engages it in the cockpit preparation"},
    {624, "ground speed", "knots", " knots", "the cabin's 10 (taxi), 14 (arrival) and 60 (turbulence)"},
    {625, "engine 1 speed", "percent", "%", "5, 10, 44, 51: the engine start and the take-off"},
    {632, "click switch 1", "0 or 1, a switch position", "", "a change plays its click"},
    {644, "engine 2 speed", "percent", "%", "5, 10, 44, 51, and 90, 92: take-off power"},
    {651, "click switch 2", "0 or 1, a switch position", "", "a change plays its click"},
    {663, "engine 3 speed", "percent", "%", "5, 10, 44, 51: the engine start and the take-off"},
    {670, "click switch 3", "0 or 1, a switch position", "", "a change plays its click"},
    {773, "main power", "0 or 1", "", "1 starts the crew, 0 ends the flight; its first 32-bit word for the transponder bridge"},
    {868, "cabin seat-belt sign state", "0 or 1", "", "1 on, 0 off"},
    {907, "flaps angle", "degrees", "\u00b0", "2 to 37 for the flap callouts; 15 to 25 for the take-off"},
};

// The panel page's strip: the controls people reach for first, each setting one named variable or one
// token (its unit and note come from the tables above). Every other value the module reads is listed
// below the strip as a plain number.
enum class StripKind : std::uint8_t {
  // The press writes high alone, and the module's answer brings the value down again, so low is
  // not what a press sends. Both rows of this kind use 1; the stewardess call therefore sends call
  // 1 (ready?) and not the calls 2 to 4.
  Press,   // a button: each press sets `high` (the module sets it back)
  // The on value must be one the module's tests accept, not merely nonzero. The parking brake
  // counts as set from 32000, so its row uses 32767; the gear is down above 15000, so its row uses
  // 16383. A 1 in their place would read as a released brake and a gear not down.
  Switch,  // a box: `high` on, `low` off
  // A limit tested as "above" can be crossed only if high lies beyond it: the APU counter's 1000
  // passes the 600 at which the APU is reported started, and the height's 3000 passes the cabin's
  // 1500.
  Slider,  // a range from `low` to `high`
};

// One control, bound to exactly one target, a named variable or a token. Whether variable is null
// decides which, and kind decides what low and high mean, so a row must be read in that order.
struct StripControl {
  // Free wording for the person at the page. The binding lies in variable and token, so a label
  // can change without changing what the control sets.
  const char* label;
  // Test this for null before reading token. The rows take their names from the constants of
  // kavel::var, so the spelling is the module's own and a mistyped constant does not compile.
  const char* variable;  // the named variable it sets; null: the token below
  // Has a meaning only where variable is null. The rows that name a variable put 0 here as a
  // filler, so 0 must not be taken for an id.
  std::uint32_t token;
  // Change it together with low and high: a Switch turned into a Slider would offer all the values
  // between its off and on.
  StripKind kind;
  // It is 0 in every row of the table: the off value of a Switch, the bottom end of a Slider.
  double low;
  // In the target's own unit: percent for the engine speeds, metres for the height, knots for the
  // airspeed, 1 for a flag. For a Press or a Switch it is the exact number written, for a Slider
  // the top end, and it lies above low in every row.
  double high;
};

// Each row gives either a variable with token 0 or a null variable with a token. "Gear down" puts
// 16383 on its token when on and 0 when off; "Engine start selector" runs from 0 to 3, which takes
// in the engine numbers 1 to 3. A new row needs a high that fits the limits in its target's note,
// and a note in the tables above if the target has none yet.
inline constexpr StripControl kControlStrip[] = {
    {"Crew button", kavel::var::kBiKkp, 0, StripKind::Press, 0, 1},
    {"Parking brake", nullptr, kavel::token::kParkingBrake, StripKind::Switch, 0, 32767},
    {"Main power", nullptr, kavel::token::kMainPower, StripKind::Switch, 0, 1},
    {"Gear down", nullptr, kavel::token::kGearPosition, StripKind::Switch, 0, 16383},
    {"Engine-start cover", kavel::var::kEngstartCover, 0, StripKind::Switch, 0, 1},
    {"APU switch", kavel::var::kAI9Sw, 0, StripKind::Switch, 0, 1},
    {"APU counter", kavel::var::kAI9Cnt, 0, StripKind::Slider, 0, 1000},
    {"Engine start selector", kavel::var::kAI25EngSel, 0, StripKind::Slider, 0, 3},
    {"Engine 1 speed", nullptr, kavel::token::kEngine1Speed, StripKind::Slider, 0, 100},
    {"Engine 2 speed", nullptr, kavel::token::kEngine2Speed, StripKind::Slider, 0, 100},
    {"Engine 3 speed", nullptr, kavel::token::kEngine3Speed, StripKind::Slider, 0, 100},
    {"Height above ground", nullptr, kavel::token::kHeight, StripKind::Slider, 0, 3000},
    {"Airspeed", nullptr, kavel::token::kAirspeed, StripKind::Slider, 0, 400},
    {"Ground speed", nullptr, kavel::token::kGroundSpeed, StripKind::Slider, 0, 60},
    {"Seat belts sign", kavel::var::kSeatBeltsCabin, 0, StripKind::Switch, 0, 1},
    {"Stewardess call", kavel::var::kStewardessCall, 0, StripKind::Press, 0, 1},
};

}  // namespace kavelsim::interface

#endif
