/*
 * Turns the path of a played recording, or the play command that names it, into what a person can
 * read: the speaker, the spoken words and the crew phase it points to. playedPath cuts the path
 * out of a command, and speakerOf, wordsOf and phaseShownBy each reduce a path to its bare file
 * name and scan a constant table from the top. Folders play no part in those lookups and letter
 * case is ignored. The number phaseShownBy gives can go to phaseName for its wording. Nothing here
 * changes after start-up, so the functions share only read-only tables and need no order of calls.
 */
#include "sim/recordings.h"

#include <array>
#include <cctype>

namespace kavelsim {
namespace {

// wordsOf compares bare file names and takes the first hit, so a file name must stay unique across
// the crew, sound and stewardess folders: a second entry of the same name would never be found.
constexpr Recording kRecordings[] = {
    {"gauges\\Kavel_cfg\\crew\\2p_120.wav", "one hundred twenty"},
    {"gauges\\Kavel_cfg\\crew\\2p_150.wav", "one hundred fifty"},
    {"gauges\\Kavel_cfg\\crew\\2p_V1.wav", "V one"},
    {"gauges\\Kavel_cfg\\crew\\2p_VR.wav", "rotate"},
    {"gauges\\Kavel_cfg\\crew\\bi_5.wav", "five"},
    {"gauges\\Kavel_cfg\\crew\\bi_10.wav", "ten"},
    {"gauges\\Kavel_cfg\\crew\\bi_15.wav", "fifteen"},
    {"gauges\\Kavel_cfg\\crew\\bi_20.wav", "twenty"},
    {"gauges\\Kavel_cfg\\crew\\bi_30.wav", "thirty"},
    {"gauges\\Kavel_cfg\\crew\\bi_40.wav", "forty"},
    {"gauges\\Kavel_cfg\\crew\\bi_50.wav", "fifty"},
    {"gauges\\Kavel_cfg\\crew\\bi_60.wav", "sixty"},
    {"gauges\\Kavel_cfg\\crew\\bi_70.wav", "seventy"},
    {"gauges\\Kavel_cfg\\crew\\bi_V2.wav", "V two"},
    {"gauges\\Kavel_cfg\\crew\\bi_ai9norm.wav", "APU normal"},
    {"gauges\\Kavel_cfg\\crew\\bi_ai9zap.wav", "APU started"},
    {"gauges\\Kavel_cfg\\crew\\bi_brakes.wav", "brakes checked"},
    {"gauges\\Kavel_cfg\\crew\\bi_eng1.wav", "engine one running"},
    {"gauges\\Kavel_cfg\\crew\\bi_eng2.wav", "engine two running"},
    {"gauges\\Kavel_cfg\\crew\\bi_eng3.wav", "engine three running"},
    {"gauges\\Kavel_cfg\\crew\\bi_engstart.wav", "starting"},
    {"gauges\\Kavel_cfg\\crew\\bi_engto.wav", "take-off power"},
    {"gauges\\Kavel_cfg\\crew\\bi_fail1.wav", "engine one failure"},
    {"gauges\\Kavel_cfg\\crew\\bi_fail2.wav", "engine two failure"},
    {"gauges\\Kavel_cfg\\crew\\bi_fail3.wav", "engine three failure"},
    {"gauges\\Kavel_cfg\\crew\\bi_fire1.wav", "fire, engine one"},
    {"gauges\\Kavel_cfg\\crew\\bi_fire2.wav", "fire, engine two"},
    {"gauges\\Kavel_cfg\\crew\\bi_fire3.wav", "fire, engine three"},
    {"gauges\\Kavel_cfg\\crew\\bi_flaps0.wav", "flaps zero"},
    {"gauges\\Kavel_cfg\\crew\\bi_flaps20.wav", "flaps twenty"},
    {"gauges\\Kavel_cfg\\crew\\bi_flaps35.wav", "flaps thirty-five"},
    {"gauges\\Kavel_cfg\\crew\\bi_geardn.wav", "gear down"},
    {"gauges\\Kavel_cfg\\crew\\bi_gearup.wav", "gear up"},
    {"gauges\\Kavel_cfg\\crew\\bi_stabnorm.wav", "stabiliser normal"},
    {"gauges\\Kavel_cfg\\crew\\bi_tonorm.wav", "take-off power normal"},
    {"gauges\\Kavel_cfg\\crew\\bi_vpr.wav", "decision"},
    {"gauges\\Kavel_cfg\\crew\\cr_decision.wav", "approaching decision height"},
    {"gauges\\Kavel_cfg\\crew\\cr_k1.wav", "checklist card one"},
    {"gauges\\Kavel_cfg\\crew\\cr_k2.wav", "checklist card two"},
    {"gauges\\Kavel_cfg\\crew\\cr_k3.wav", "checklist card three"},
    {"gauges\\Kavel_cfg\\crew\\cr_k4.wav", "checklist card four"},
    {"gauges\\Kavel_cfg\\crew\\cr_k5.wav", "checklist card five"},
    {"gauges\\Kavel_cfg\\crew\\cr_k6.wav", "checklist card six"},
    {"gauges\\Kavel_cfg\\crew\\cr_k7.wav", "checklist card seven"},
    {"gauges\\Kavel_cfg\\crew\\cr_k8.wav", "checklist card eight"},
    {"gauges\\Kavel_cfg\\crew\\cr_k9.wav", "checklist card nine"},
    {"gauges\\Kavel_cfg\\crew\\cr_ready.wav", "crew ready"},
    {"gauges\\Kavel_cfg\\crew\\cr_readytaxi.wav", "ready to taxi"},
    {"gauges\\Kavel_cfg\\crew\\cr_ta.wav", "transition altitude"},
    {"gauges\\Kavel_cfg\\crew\\gnd_allok.wav", "all clear, disconnecting"},
    {"gauges\\Kavel_cfg\\crew\\gnd_eng1.wav", "clear to start engine one"},
    {"gauges\\Kavel_cfg\\crew\\gnd_eng2.wav", "clear to start engine two"},
    {"gauges\\Kavel_cfg\\crew\\gnd_eng3.wav", "clear to start engine three"},
    {"gauges\\Kavel_cfg\\crew\\gnd_pboff.wav", "brakes released, pushing"},
    {"gauges\\Kavel_cfg\\crew\\gnd_pbon.wav", "set parking brake"},
    {"gauges\\Kavel_cfg\\crew\\gnd_ready.wav", "ground ready"},
    {"gauges\\Kavel_cfg\\sound\\ai9_loop.wav", "APU running"},
    {"gauges\\Kavel_cfg\\sound\\ai9_start.wav", "APU starting"},
    {"gauges\\Kavel_cfg\\sound\\ai9_stop.wav", "APU stopping"},
    {"gauges\\Kavel_cfg\\sound\\cond_loop.wav", "air conditioning running"},
    {"gauges\\Kavel_cfg\\sound\\cond_start.wav", "air conditioning on"},
    {"gauges\\Kavel_cfg\\sound\\cond_stop.wav", "air conditioning off"},
    {"gauges\\Kavel_cfg\\sound\\snd_1.wav", "click one"},
    {"gauges\\Kavel_cfg\\sound\\snd_2.wav", "click two"},
    {"gauges\\Kavel_cfg\\sound\\snd_3.wav", "click three"},
    {"gauges\\Kavel_cfg\\sound\\snd_4.wav", "click four"},
    {"gauges\\Kavel_cfg\\sound\\snd_5.wav", "click five"},
    {"gauges\\Kavel_cfg\\stewardess\\st_boarding.wav", "welcome on board"},
    {"gauges\\Kavel_cfg\\stewardess\\st_cold.wav", "the cabin is cold"},
    {"gauges\\Kavel_cfg\\stewardess\\st_descend.wav", "we are descending"},
    {"gauges\\Kavel_cfg\\stewardess\\st_fl.wav", "we have reached cruising level"},
    {"gauges\\Kavel_cfg\\stewardess\\st_hello.wav", "good afternoon, this is your cabin crew"},
    {"gauges\\Kavel_cfg\\stewardess\\st_hot.wav", "the cabin is hot"},
    {"gauges\\Kavel_cfg\\stewardess\\st_info.wav", "flight information"},
    {"gauges\\Kavel_cfg\\stewardess\\st_land.wav", "prepare for landing"},
    {"gauges\\Kavel_cfg\\stewardess\\st_ready.wav", "cabin ready"},
    {"gauges\\Kavel_cfg\\stewardess\\st_takeoff.wav", "prepare for take-off"},
    {"gauges\\Kavel_cfg\\stewardess\\st_turb.wav", "turbulence, fasten your seat belts"},
    {"gauges\\Kavel_cfg\\stewardess\\st_warn.wav", "attention, cockpit"},
};

struct Prefix {
  std::string_view prefix;
  std::string_view speaker;
};
// speakerOf takes the first prefix that fits. No prefix here begins another, so the order does not
// matter now; a new one such as "c_" would not clash either, because the underscore ends each
// prefix.
constexpr Prefix kSpeakers[] = {
    {"bi_", "flight engineer"}, {"2p_", "co-pilot"}, {"cr_", "crew"}, {"gnd_", "mechanic"},
    {"st_", "stewardess"},      {"ai9_", "sounds"},  {"cond_", "sounds"}, {"snd_", "sounds"},
};

// The phase each announcement leaves the crew in (the brake check and the transition altitude end
// phases 7 and 11 with a recording of their own), and the phase of the callouts only one phase makes.
struct Announcement {
  std::string_view file;
  int phase;
};
// File names stand without their folder, since phaseShownBy strips the folder before it compares.
// Each file is listed once; of two entries for one file the first would win. No entry gives phase
// 0, 13, 17 or 19, so a recording never points to those.
constexpr Announcement kAnnouncements[] = {
    {"cr_ready.wav", 1},     {"cr_k1.wav", 2},  {"gnd_ready.wav", 3}, {"bi_ai9norm.wav", 4}, {"gnd_allok.wav", 5},
    {"cr_k2.wav", 6},        {"cr_readytaxi.wav", 7}, {"bi_brakes.wav", 8}, {"cr_k3.wav", 9},  {"cr_k4.wav", 10},
    {"cr_k5.wav", 11},       {"cr_ta.wav", 12}, {"cr_k6.wav", 14},    {"cr_k7.wav", 15},     {"cr_k8.wav", 16},
    {"cr_k9.wav", 18},
    // Callouts that only one phase's block makes.
    {"bi_engstart.wav", 4},  {"bi_eng1.wav", 4},   {"bi_eng2.wav", 4},     {"bi_eng3.wav", 4},
    {"gnd_eng1.wav", 4},     {"gnd_eng2.wav", 4},  {"gnd_eng3.wav", 4},    {"bi_tonorm.wav", 11},
    {"2p_120.wav", 11},      {"2p_150.wav", 11},   {"bi_stabnorm.wav", 11}, {"2p_V1.wav", 11},
    {"2p_VR.wav", 11},       {"bi_V2.wav", 11},    {"bi_engto.wav", 18},   {"cr_decision.wav", 18},
    {"bi_vpr.wav", 18},      {"bi_70.wav", 18},    {"bi_60.wav", 18},      {"bi_50.wav", 18},
    {"bi_40.wav", 18},       {"bi_30.wav", 18},    {"bi_20.wav", 18},      {"bi_15.wav", 18},
    {"bi_10.wav", 18},       {"bi_5.wav", 18},
};

// The index is the phase number, so the order is fixed: "cr_k6.wav" shows phase 14, and entry 14
// is "cruise". The array size is written out, and a name removed without lowering it would leave a
// null pointer at the end, from which phaseName cannot build a string.
constexpr std::array<const char*, 20> kPhaseNames = {
    "idle",           "cockpit preparation", "APU start",      "APU running",    "engine start",
    "after start",    "brakes released",     "taxi out",       "taxi",           "line-up",
    "before take-off", "take-off",           "climb",          "phase 13",       "cruise",
    "descent",        "approach",            "final approach", "landing",        "after landing",
};

// Compares byte by byte without regard to case, as file names on Windows are compared. The lengths
// are compared first, which also keeps b[i] within bounds in the loop.
bool sameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, and a plain char above 0x7F
    // may be negative, hence the cast.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

}  // namespace

std::span<const Recording> recordings() { return kRecordings; }

// The result is a view into the caller's text and lives no longer than that text. A path that ends
// in a separator gives an empty name.
std::string_view fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file name must be longer than the prefix, so "bi_" alone falls through to "recordings",
// while "crew\BI_20.WAV" gives "flight engineer". The views returned point at constant text and
// stay valid.
std::string_view speakerOf(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Prefix& entry : kSpeakers)
    if (file.size() > entry.prefix.size() && sameFileName(file.substr(0, entry.prefix.size()), entry.prefix))
      return entry.speaker;
  return "recordings";
}

// Looks the file name up in kRecordings, then falls back to the name itself, so a caller gets some
// text even for an unknown file: "x\Foo.WAV" gives "Foo".
std::string wordsOf(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Recording& recording : kRecordings)
    if (sameFileName(fileNameOf(recording.path), file)) return recording.words;
  std::string_view stem = file;
  // A name must have something before the extension to lose it: ".wav" alone is kept whole, and so
  // is a name with another extension.
  if (stem.size() > 4 && sameFileName(stem.substr(stem.size() - 4), ".wav")) stem.remove_suffix(4);
  return std::string(stem);
}

// No value means that the recording says nothing about the phase, which differs from phase 0,
// "idle". "bi_eng1.wav" gives 4, while "bi_fire1.wav" is not in the table and gives none.
std::optional<int> phaseShownBy(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Announcement& announcement : kAnnouncements)
    if (sameFileName(announcement.file, file)) return announcement.phase;
  return std::nullopt;
}

std::string phaseName(int phase) {
  // The range test guards the array index; -1 gives "phase -1" and 20 gives "phase 20".
  if (phase < 0 || static_cast<std::size_t>(phase) >= kPhaseNames.size()) return "phase " + std::to_string(phase);
  return kPhaseNames[static_cast<std::size_t>(phase)];
}

// Returns a view into the command, which must outlive it. The match is exact: lower case and one
// space, with any further space kept as part of the path.
std::string_view playedPath(std::string_view command) {
  constexpr std::string_view kPlay = "play ";
  // "play " with nothing after it is treated like any other command and gives an empty view.
  if (command.size() <= kPlay.size() || command.substr(0, kPlay.size()) != kPlay) return {};
  return command.substr(kPlay.size());
}

}  // namespace kavelsim
