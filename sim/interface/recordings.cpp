/*
 * Answers what a wave file is from its path: the words it says, who speaks and which crew phase it
 * shows. Each lookup first drops the folder with fileNameOf and then compares without case, so a
 * path as played finds its row however it is written. wordsOf and phaseShownBy go to the table
 * through recordingNamed, while speakerOf goes by the name's prefix and so also answers for files
 * outside the table. playedPath comes before these: it takes the path out of a play command.
 */
#include "sim/interface/recordings.h"

#include <cctype>

#include "sim/interface/crew_flow.h"

namespace kavelsim {
namespace {

// Every recording the module plays, by folder and, within a folder, by speaker. The phase is the one
// an announcement leaves the crew in (the brake check and the transition altitude end phases 7 and 11
// with a recording of their own), or the phase whose block alone makes that callout.
constexpr Recording kRecordings[] = {
    {"sound", "ai9_start.wav", "APU", "APU starting",
     "the APU comes on (token 130 at 9 or 16309) after it was off; not while another wave plays", kNoPhase},
    {"sound", "ai9_loop.wav", "APU", "APU running",
     "looped from about 28 s after the APU's start until the next wave", kNoPhase},
    {"sound", "ai9_stop.wav", "APU", "APU stopping",
     "the APU goes off (token 130 at 8 or 16308) after its loop began", kNoPhase},
    {"sound", "cond_start.wav", "air conditioning", "air conditioning on",
     "the air conditioning comes on (token 165 at 9 or 16309)", kNoPhase},
    {"sound", "cond_loop.wav", "air conditioning", "air conditioning running",
     "looped from about 3 s after its start until the next wave", kNoPhase},
    {"sound", "cond_stop.wav", "air conditioning", "air conditioning off",
     "the air conditioning goes off (token 165 at 8 or 16308) after its loop began", kNoPhase},
    {"sound", "snd_1.wav", "switch click", "click one",
     "click switch 1 (token 632) changes, or \"Sound\" at 1", kNoPhase},
    {"sound", "snd_2.wav", "switch click", "click two",
     "click switch 2 (token 651) changes, or \"Sound\" at 2", kNoPhase},
    {"sound", "snd_3.wav", "switch click", "click three",
     "click switch 3 (token 670) changes, or \"Sound\" at 3", kNoPhase},
    {"sound", "snd_4.wav", "switch click", "click four",
     "\"Sound\" at 4: the co-pilot opens or closes the right window", kNoPhase},
    {"sound", "snd_5.wav", "switch click", "click five",
     "\"Sound\" at 5", kNoPhase},
    {"crew", "cr_ready.wav", "crew", "crew ready",
     "announces phase 1, cockpit preparation", 1},
    {"crew", "cr_k1.wav", "crew", "checklist card one",
     "announces phase 2, APU start", 2},
    {"crew", "cr_k2.wav", "crew", "checklist card two",
     "announces phase 6, before taxi", 6},
    {"crew", "cr_readytaxi.wav", "crew", "ready to taxi",
     "announces phase 7, taxi out", 7},
    {"crew", "cr_k3.wav", "crew", "checklist card three",
     "announces phase 9, line-up", 9},
    {"crew", "cr_k4.wav", "crew", "checklist card four",
     "announces phase 10, before take-off", 10},
    {"crew", "cr_k5.wav", "crew", "checklist card five",
     "announces phase 11, take-off", 11},
    {"crew", "cr_ta.wav", "crew", "transition altitude",
     "ends the take-off: standard altimeter setting above 500 m, phase 12", 12},
    {"crew", "cr_k6.wav", "crew", "checklist card six",
     "announces phase 14, cruise", 14},
    {"crew", "cr_k7.wav", "crew", "checklist card seven",
     "announces phase 15, descent", 15},
    {"crew", "cr_k8.wav", "crew", "checklist card eight",
     "announces phase 16, approach", 16},
    {"crew", "cr_k9.wav", "crew", "checklist card nine",
     "announces phase 17 and takes the crew on to phase 18, landing", 18},
    {"crew", "cr_decision.wav", "crew", "approaching decision height",
     "phase 18: 30 m above the decision height", 18},
    {"crew", "bi_ai9zap.wav", "flight engineer", "APU started",
     "ends phase 3: \"AI9_cnt\" above 600", 4},
    {"crew", "bi_ai9norm.wav", "flight engineer", "APU normal",
     "announces phase 4, engine start", 4},
    {"crew", "bi_engstart.wav", "flight engineer", "starting",
     "phase 4: the selected engine rises above 5%", 4},
    {"crew", "bi_eng1.wav", "flight engineer", "engine one running",
     "phase 4: engine 1 above 51%", 4},
    {"crew", "bi_eng2.wav", "flight engineer", "engine two running",
     "phase 4: engine 2 above 51%", 4},
    {"crew", "bi_eng3.wav", "flight engineer", "engine three running",
     "phase 4: engine 3 above 51%", 4},
    {"crew", "bi_brakes.wav", "flight engineer", "brakes checked",
     "ends phase 7: the brakes (token 320) above 16000", 8},
    {"crew", "bi_gearup.wav", "flight engineer", "gear up",
     "moving, the gear (token 332) at 0 after it was down", kNoPhase},
    {"crew", "bi_geardn.wav", "flight engineer", "gear down",
     "moving, the gear above 15000 after it was up", kNoPhase},
    {"crew", "bi_flaps0.wav", "flight engineer", "flaps zero",
     "the flaps (token 907) below 2 after another setting", kNoPhase},
    {"crew", "bi_flaps20.wav", "flight engineer", "flaps twenty",
     "the flaps between 18 and 22 with the handle (token 328) above 0", kNoPhase},
    {"crew", "bi_flaps35.wav", "flight engineer", "flaps thirty-five",
     "the flaps between 33 and 37", kNoPhase},
    {"crew", "bi_tonorm.wav", "flight engineer", "take-off power normal",
     "phase 11: engine 2 above 90%", 11},
    {"crew", "bi_stabnorm.wav", "flight engineer", "stabiliser normal",
     "phase 11: speed above 130 knots", 11},
    {"crew", "bi_V2.wav", "flight engineer", "V two",
     "phase 11: speed above 185 knots and height above 10 m", 11},
    {"crew", "bi_vpr.wav", "flight engineer", "decision",
     "phase 18: 5 m above the decision height", 18},
    {"crew", "bi_engto.wav", "flight engineer", "take-off power",
     "phase 18: engine 2 above 92% with \"RTU\" at 0", 18},
    {"crew", "bi_70.wav", "flight engineer", "seventy",
     "phase 18: height below 70 m", 18},
    {"crew", "bi_60.wav", "flight engineer", "sixty",
     "phase 18: height below 60 m", 18},
    {"crew", "bi_50.wav", "flight engineer", "fifty",
     "phase 18: height below 50 m", 18},
    {"crew", "bi_40.wav", "flight engineer", "forty",
     "phase 18: height below 40 m", 18},
    {"crew", "bi_30.wav", "flight engineer", "thirty",
     "phase 18: height below 30 m", 18},
    {"crew", "bi_20.wav", "flight engineer", "twenty",
     "phase 18: height below 20 m", 18},
    {"crew", "bi_15.wav", "flight engineer", "fifteen",
     "phase 18: height below 15 m", 18},
    {"crew", "bi_10.wav", "flight engineer", "ten",
     "phase 18: height below 10 m", 18},
    {"crew", "bi_5.wav", "flight engineer", "five",
     "phase 18: height below 5 m", 18},
    {"crew", "bi_fail1.wav", "flight engineer", "engine one failure",
     "token 564 at 1, once", kNoPhase},
    {"crew", "bi_fail2.wav", "flight engineer", "engine two failure",
     "token 574 at 1, once", kNoPhase},
    {"crew", "bi_fail3.wav", "flight engineer", "engine three failure",
     "token 584 at 1, once", kNoPhase},
    {"crew", "bi_fire1.wav", "flight engineer", "fire, engine one",
     "\"Fire_1\" or \"FireEng_1\" above 1, once", kNoPhase},
    {"crew", "bi_fire2.wav", "flight engineer", "fire, engine two",
     "\"Fire_2\" or \"FireEng_2\" above 1, once", kNoPhase},
    {"crew", "bi_fire3.wav", "flight engineer", "fire, engine three",
     "\"Fire_3\" or \"FireEng_3\" above 1, once", kNoPhase},
    {"crew", "2p_120.wav", "co-pilot", "one hundred twenty",
     "phase 11: speed above 98 knots", 11},
    {"crew", "2p_150.wav", "co-pilot", "one hundred fifty",
     "phase 11: speed above 125 knots", 11},
    {"crew", "2p_V1.wav", "co-pilot", "V one",
     "phase 11: speed above 145 knots", 11},
    {"crew", "2p_VR.wav", "co-pilot", "rotate",
     "phase 11: speed above 160 knots", 11},
    {"crew", "gnd_ready.wav", "ground mechanic", "ground ready",
     "announces phase 3, APU running; the mechanic signals", 3},
    {"crew", "gnd_allok.wav", "ground mechanic", "all clear, disconnecting",
     "announces phase 5, after start; the mechanic signals and walks away", 5},
    {"crew", "gnd_eng1.wav", "ground mechanic", "clear to start engine one",
     "phase 4: engine 1 selected and below 5%", 4},
    {"crew", "gnd_eng2.wav", "ground mechanic", "clear to start engine two",
     "phase 4: engine 2 selected and below 5%", 4},
    {"crew", "gnd_eng3.wav", "ground mechanic", "clear to start engine three",
     "phase 4: engine 3 selected and below 5%", 4},
    {"crew", "gnd_pboff.wav", "ground mechanic", "set the parking brake",
     "the tug: 99 to 5098 calls after the click on its lever (its count starts from a random delay) if the parking "
     "brake is released; and 500 calls after the tow reaches its anchor (499 after the lever to neutral)", kNoPhase},
    {"crew", "gnd_pbon.wav", "ground mechanic", "release the parking brake, we push",
     "the tug: 1999 to 6998 calls after the click on its lever (its count starts from a random delay); the push "
     "starts once the parking brake is released", kNoPhase},
    {"stewardess", "st_boarding.wav", "stewardess", "welcome on board",
     "999 to 4998 calls after the no-smoking sign comes on", kNoPhase},
    {"stewardess", "st_hello.wav", "stewardess", "good afternoon, this is your cabin crew",
     "999 to 4998 calls after the taxi begins (ground speed above 10 knots)", kNoPhase},
    {"stewardess", "st_takeoff.wav", "stewardess", "prepare for take-off",
     "999 to 4998 calls after the speed first exceeds 3 knots once she has greeted", kNoPhase},
    {"stewardess", "st_info.wav", "stewardess", "flight information",
     "1999 to 6998 calls after the height first exceeds 1500 m", kNoPhase},
    {"stewardess", "st_fl.wav", "stewardess", "we have reached cruising level",
     "999 to 4998 calls after the cabin's seat-belt sign is off, once she has given the flight information", kNoPhase},
    {"stewardess", "st_turb.wav", "stewardess", "turbulence, fasten your seat belts",
     "999 to 4998 calls after the cabin's seat-belt sign comes on in the cruise, ground speed then above 60 knots", kNoPhase},
    {"stewardess", "st_descend.wav", "stewardess", "we are descending",
     "as st_turb, ground speed 60 knots or below", kNoPhase},
    {"stewardess", "st_land.wav", "stewardess", "we have landed, please stay seated",
     "999 to 4998 calls after the speed falls below 42 knots with the seat-belt sign on", kNoPhase},
    {"stewardess", "st_ready.wav", "stewardess", "cabin ready",
     "call 1 with \"SPU2 sel\" at 2", kNoPhase},
    {"stewardess", "st_hot.wav", "stewardess", "the cabin is hot",
     "call 2 with \"SPU2 sel\" at 2, once the taxi has begun", kNoPhase},
    {"stewardess", "st_cold.wav", "stewardess", "the cabin is cold",
     "call 3 with \"SPU2 sel\" at 2, once the taxi has begun", kNoPhase},
    {"stewardess", "st_warn.wav", "stewardess", "attention, cockpit",
     "call 4 with \"SPU2 sel\" at 2", kNoPhase},
};

// Links the start of a file name to a speaker, for speakerOf. The words are not those of
// kRecordings, "mechanic" here and "ground mechanic" there, so the two must not be compared with
// each other.
struct Prefix {
  // The underscore belongs to it: "st_" takes st_land.wav but not a name such as start.wav.
  std::string_view prefix;
  // Views a string literal, so speakerOf can return it and it outlives the path that was asked
  // about.
  std::string_view speaker;
};
// No prefix is the start of another, so their order has no effect. A new one that begins with an
// existing one would have to stand before it, since the first match wins. The match is at the
// start of the name, so bi_ai9zap.wav is the flight engineer's and not one of the "sounds".
constexpr Prefix kSpeakers[] = {
    {"bi_", "flight engineer"}, {"2p_", "co-pilot"}, {"cr_", "crew"}, {"gnd_", "mechanic"},
    {"st_", "stewardess"},      {"ai9_", "sounds"},  {"cond_", "sounds"}, {"snd_", "sounds"},
};



// Compares byte by byte without case, so CR_K1.WAV in a command finds cr_k1.wav in the table. It
// also serves for prefixes and for the file ending. tolower sees single bytes in the C locale, so
// this is meant for ASCII names.
bool sameFileName(std::string_view a, std::string_view b) {
  // Besides settling unequal names early, this keeps b[i] within b in the loop, which counts by
  // the size of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is defined for the values of unsigned char and EOF. A char beyond ASCII may be
    // negative, so it is converted before the call.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

// Searches by file name alone. The folder has no say, so a name used in two folders would give the
// first row for both; the names in the table must stay unique across folders, without regard to
// case. Null means the file is not in the table; otherwise the pointer is into constant data and
// stays valid.
const Recording* recordingNamed(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Recording& recording : kRecordings)
    if (sameFileName(recording.file, file)) return &recording;
  return nullptr;
}

}  // namespace

// A view of the constant table without a copy, valid for the whole run. Readers get the rows in
// the order written above.
std::span<const Recording> recordings() { return kRecordings; }

// The result is a view into path, so it lives no longer than the caller's text.
std::string_view fileNameOf(std::string_view path) {
  // Either separator counts and the last one of both kinds wins: a\b/c.wav gives c.wav.
  const std::size_t slash = path.find_last_of("\\/");
  // Without a separator the whole text is the name. With one at the very end, slash + 1 equals the
  // size, which substr allows, and the name is empty.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view speakerOf(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  // The size test is strict, so a name that is nothing but a prefix does not count as that
  // speaker's.
  for (const Prefix& entry : kSpeakers)
    if (file.size() > entry.prefix.size() && sameFileName(file.substr(0, entry.prefix.size()), entry.prefix))
      return entry.speaker;
  return "recordings";
}

// Nothing is put between root and folder, so kRecordingRoot has to end in its own separator; the
// one before the file name is added here.
std::string recordingPath(const Recording& recording) {
  return std::string(kRecordingRoot) + recording.folder + "\\" + recording.file;
}

// For a known file the words it says, for another its name without the ending: cr_ta.wav gives
// "transition altitude", beep.WAV gives "beep". The result is a string of its own, so it may be
// kept after path is gone, unlike the view from fileNameOf.
std::string wordsOf(std::string_view path) {
  if (const Recording* recording = recordingNamed(path)) return recording->words;
  const std::string_view file = fileNameOf(path);
  std::string_view stem = file;
  // The ending is stripped in any case. The size must exceed 4, so that size() - 4 cannot wrap
  // below zero and a file named just .wav keeps its name instead of becoming empty.
  if (stem.size() > 4 && sameFileName(stem.substr(stem.size() - 4), ".wav")) stem.remove_suffix(4);
  return std::string(stem);
}

// Gives the phase the crew is in once the recording is heard, which may be later than the one it
// speaks of: bi_brakes.wav ends phase 7 and gives 8, and cr_k9.wav announces phase 17 but gives
// 18.
std::optional<int> phaseShownBy(std::string_view path) {
  const Recording* recording = recordingNamed(path);
  // An unknown file and a known one tied to no phase, such as bi_gearup.wav, both give an empty
  // result. The null test must come first, since the second reads through the pointer.
  if (recording == nullptr || recording->phase == kNoPhase) return std::nullopt;
  return recording->phase;
}

// Searches the crew flow's phases by number, not by position, so their order there does not
// matter.
std::string phaseName(int phase) {
  for (const flow::CrewPhase& entry : flow::kCrewPhases)
    if (entry.number == phase) return entry.name;
  // A number without an entry still gets a text, "phase 99" for 99, so a caller has no missing
  // name to handle.
  return "phase " + std::to_string(phase);
}

// Returns a view into command, so the command must outlive the result. Anything but a play command
// gives an empty view, and a play with a path never does, so testing for empty tells the two
// apart.
std::string_view playedPath(std::string_view command) {
  constexpr std::string_view kPlay = "play ";
  // The word and its blank make five characters, so a command of five or fewer holds no path. The
  // match is exact: "Play x.wav" fails on the capital and "playx.wav" on the missing blank.
  if (command.size() <= kPlay.size() || command.substr(0, kPlay.size()) != kPlay) return {};
  // The rest is taken whole, so blanks within a path are kept, and so is whatever follows the file
  // name.
  return command.substr(kPlay.size());
}

}  // namespace kavelsim
