#include "sim/interface/recordings.h"

#include <array>
#include <cctype>

namespace kavelsim {
namespace {

// Every recording the module plays, by folder and, within a folder, by speaker. The phase is the one
// an announcement leaves the crew in (the brake check and the transition altitude end phases 7 and 11
// with a recording of their own), or the phase whose block alone makes that callout.
constexpr Recording kRecordings[] = {
    {"sound", "ai9_start.wav", "APU", "the APU starting (played once unless a wave plays)",
     "APU starting", kNoPhase},
    {"sound", "ai9_loop.wav", "APU", "the APU running, looped",
     "APU running", kNoPhase},
    {"sound", "ai9_stop.wav", "APU", "the APU running down",
     "APU stopping", kNoPhase},
    {"sound", "cond_start.wav", "air conditioning", "the air conditioning starting",
     "air conditioning on", kNoPhase},
    {"sound", "cond_loop.wav", "air conditioning", "the air conditioning running, looped",
     "air conditioning running", kNoPhase},
    {"sound", "cond_stop.wav", "air conditioning", "the air conditioning stopping",
     "air conditioning off", kNoPhase},
    {"sound", "snd_1.wav", "switch click", "throttle 1 moved, or \"Sound\" at 1",
     "click one", kNoPhase},
    {"sound", "snd_2.wav", "switch click", "throttle 2 moved, or \"Sound\" at 2",
     "click two", kNoPhase},
    {"sound", "snd_3.wav", "switch click", "throttle 3 moved, or \"Sound\" at 3",
     "click three", kNoPhase},
    {"sound", "snd_4.wav", "switch click", "\"Sound\" at 4 (the co-pilot's switch)",
     "click four", kNoPhase},
    {"sound", "snd_5.wav", "switch click", "\"Sound\" at 5",
     "click five", kNoPhase},
    {"crew", "cr_ready.wav", "crew", "the crew is ready: the first card after the crew button",
     "crew ready", 1},
    {"crew", "cr_k1.wav", "crew", "checklist card 1",
     "checklist card one", 2},
    {"crew", "cr_k2.wav", "crew", "checklist card 2",
     "checklist card two", 6},
    {"crew", "cr_readytaxi.wav", "crew", "ready to taxi",
     "ready to taxi", 7},
    {"crew", "cr_k3.wav", "crew", "checklist card 3",
     "checklist card three", 9},
    {"crew", "cr_k4.wav", "crew", "checklist card 4",
     "checklist card four", 10},
    {"crew", "cr_k5.wav", "crew", "checklist card 5",
     "checklist card five", 11},
    {"crew", "cr_ta.wav", "crew", "take-off completed, the climb begins",
     "transition altitude", 12},
    {"crew", "cr_k6.wav", "crew", "checklist card 6",
     "checklist card six", 14},
    {"crew", "cr_k7.wav", "crew", "checklist card 7",
     "checklist card seven", 15},
    {"crew", "cr_k8.wav", "crew", "checklist card 8",
     "checklist card eight", 16},
    {"crew", "cr_k9.wav", "crew", "checklist card 9, the last of the flight",
     "checklist card nine", 18},
    {"crew", "cr_decision.wav", "crew", "approaching decision height",
     "approaching decision height", 18},
    {"crew", "bi_ai9zap.wav", "flight engineer", "the APU has started",
     "APU started", kNoPhase},
    {"crew", "bi_ai9norm.wav", "flight engineer", "the APU runs normally",
     "APU normal", 4},
    {"crew", "bi_engstart.wav", "flight engineer", "the engine is starting",
     "starting", 4},
    {"crew", "bi_eng1.wav", "flight engineer", "engine 1 has started",
     "engine one running", 4},
    {"crew", "bi_eng2.wav", "flight engineer", "engine 2 has started",
     "engine two running", 4},
    {"crew", "bi_eng3.wav", "flight engineer", "engine 3 has started",
     "engine three running", 4},
    {"crew", "bi_brakes.wav", "flight engineer", "the brakes",
     "brakes checked", 8},
    {"crew", "bi_gearup.wav", "flight engineer", "gear up",
     "gear up", kNoPhase},
    {"crew", "bi_geardn.wav", "flight engineer", "gear down",
     "gear down", kNoPhase},
    {"crew", "bi_flaps0.wav", "flight engineer", "flaps 0",
     "flaps zero", kNoPhase},
    {"crew", "bi_flaps20.wav", "flight engineer", "flaps 20",
     "flaps twenty", kNoPhase},
    {"crew", "bi_flaps35.wav", "flight engineer", "flaps 35",
     "flaps thirty-five", kNoPhase},
    {"crew", "bi_tonorm.wav", "flight engineer", "take-off power normal",
     "take-off power normal", 11},
    {"crew", "bi_stabnorm.wav", "flight engineer", "the stabiliser normal",
     "stabiliser normal", 11},
    {"crew", "bi_V2.wav", "flight engineer", "V2",
     "V two", 11},
    {"crew", "bi_vpr.wav", "flight engineer", "decision height",
     "decision", 18},
    {"crew", "bi_engto.wav", "flight engineer", "take-off power",
     "take-off power", 18},
    {"crew", "bi_70.wav", "flight engineer", "height 70",
     "seventy", 18},
    {"crew", "bi_60.wav", "flight engineer", "height 60",
     "sixty", 18},
    {"crew", "bi_50.wav", "flight engineer", "height 50",
     "fifty", 18},
    {"crew", "bi_40.wav", "flight engineer", "height 40",
     "forty", 18},
    {"crew", "bi_30.wav", "flight engineer", "height 30",
     "thirty", 18},
    {"crew", "bi_20.wav", "flight engineer", "height 20",
     "twenty", 18},
    {"crew", "bi_15.wav", "flight engineer", "height 15",
     "fifteen", 18},
    {"crew", "bi_10.wav", "flight engineer", "height 10",
     "ten", 18},
    {"crew", "bi_5.wav", "flight engineer", "height 5",
     "five", 18},
    {"crew", "bi_fail1.wav", "flight engineer", "engine 1 failure",
     "engine one failure", kNoPhase},
    {"crew", "bi_fail2.wav", "flight engineer", "engine 2 failure",
     "engine two failure", kNoPhase},
    {"crew", "bi_fail3.wav", "flight engineer", "engine 3 failure",
     "engine three failure", kNoPhase},
    {"crew", "bi_fire1.wav", "flight engineer", "engine 1 fire",
     "fire, engine one", kNoPhase},
    {"crew", "bi_fire2.wav", "flight engineer", "engine 2 fire",
     "fire, engine two", kNoPhase},
    {"crew", "bi_fire3.wav", "flight engineer", "engine 3 fire",
     "fire, engine three", kNoPhase},
    {"crew", "2p_120.wav", "co-pilot", "speed 120",
     "one hundred twenty", 11},
    {"crew", "2p_150.wav", "co-pilot", "speed 150",
     "one hundred fifty", 11},
    {"crew", "2p_V1.wav", "co-pilot", "V1",
     "V one", 11},
    {"crew", "2p_VR.wav", "co-pilot", "rotate (VR)",
     "rotate", 11},
    {"crew", "gnd_ready.wav", "ground mechanic", "ready for the engine start",
     "ground ready", 3},
    {"crew", "gnd_allok.wav", "ground mechanic", "all clear",
     "all clear, disconnecting", 5},
    {"crew", "gnd_eng1.wav", "ground mechanic", "clear to start engine 1",
     "clear to start engine one", 4},
    {"crew", "gnd_eng2.wav", "ground mechanic", "clear to start engine 2",
     "clear to start engine two", 4},
    {"crew", "gnd_eng3.wav", "ground mechanic", "clear to start engine 3",
     "clear to start engine three", 4},
    {"crew", "gnd_pboff.wav", "ground mechanic", "about the brakes as the push begins with the parking brake released, and as it stops",
     "brakes released, pushing", kNoPhase},
    {"crew", "gnd_pbon.wav", "ground mechanic", "the push is under way",
     "set parking brake", kNoPhase},
    {"stewardess", "st_boarding.wav", "stewardess", "boarding",
     "welcome on board", kNoPhase},
    {"stewardess", "st_hello.wav", "stewardess", "welcome aboard",
     "good afternoon, this is your cabin crew", kNoPhase},
    {"stewardess", "st_takeoff.wav", "stewardess", "before take-off",
     "prepare for take-off", kNoPhase},
    {"stewardess", "st_info.wav", "stewardess", "information about the flight",
     "flight information", kNoPhase},
    {"stewardess", "st_fl.wav", "stewardess", "at cruising level",
     "we have reached cruising level", kNoPhase},
    {"stewardess", "st_turb.wav", "stewardess", "the descent, with turbulence (ground speed above 60)",
     "turbulence, fasten your seat belts", kNoPhase},
    {"stewardess", "st_descend.wav", "stewardess", "the descent",
     "we are descending", kNoPhase},
    {"stewardess", "st_land.wav", "stewardess", "after landing",
     "prepare for landing", kNoPhase},
    {"stewardess", "st_ready.wav", "stewardess", "answer to call 1: the cabin is ready",
     "cabin ready", kNoPhase},
    {"stewardess", "st_hot.wav", "stewardess", "answer to call 2: too hot in the cabin",
     "the cabin is hot", kNoPhase},
    {"stewardess", "st_cold.wav", "stewardess", "answer to call 3: too cold in the cabin",
     "the cabin is cold", kNoPhase},
    {"stewardess", "st_warn.wav", "stewardess", "answer to call 4: the warning",
     "attention, cockpit", kNoPhase},
};

struct Prefix {
  std::string_view prefix;
  std::string_view speaker;
};
constexpr Prefix kSpeakers[] = {
    {"bi_", "flight engineer"}, {"2p_", "co-pilot"}, {"cr_", "crew"}, {"gnd_", "mechanic"},
    {"st_", "stewardess"},      {"ai9_", "sounds"},  {"cond_", "sounds"}, {"snd_", "sounds"},
};

constexpr std::array<const char*, 20> kPhaseNames = {
    "idle",           "cockpit preparation", "APU start",      "APU running",    "engine start",
    "after start",    "brakes released",     "taxi out",       "taxi",           "line-up",
    "before take-off", "take-off",           "climb",          "phase 13",       "cruise",
    "descent",        "approach",            "final approach", "landing",        "after landing",
};

bool sameFileName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

const Recording* recordingNamed(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Recording& recording : kRecordings)
    if (sameFileName(recording.file, file)) return &recording;
  return nullptr;
}

}  // namespace

std::span<const Recording> recordings() { return kRecordings; }

std::string_view fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view speakerOf(std::string_view path) {
  const std::string_view file = fileNameOf(path);
  for (const Prefix& entry : kSpeakers)
    if (file.size() > entry.prefix.size() && sameFileName(file.substr(0, entry.prefix.size()), entry.prefix))
      return entry.speaker;
  return "recordings";
}

std::string recordingPath(const Recording& recording) {
  return std::string(kRecordingRoot) + recording.folder + "\\" + recording.file;
}

std::string wordsOf(std::string_view path) {
  if (const Recording* recording = recordingNamed(path)) return recording->words;
  const std::string_view file = fileNameOf(path);
  std::string_view stem = file;
  if (stem.size() > 4 && sameFileName(stem.substr(stem.size() - 4), ".wav")) stem.remove_suffix(4);
  return std::string(stem);
}

std::optional<int> phaseShownBy(std::string_view path) {
  const Recording* recording = recordingNamed(path);
  if (recording == nullptr || recording->phase == kNoPhase) return std::nullopt;
  return recording->phase;
}

std::string phaseName(int phase) {
  if (phase < 0 || static_cast<std::size_t>(phase) >= kPhaseNames.size()) return "phase " + std::to_string(phase);
  return kPhaseNames[static_cast<std::size_t>(phase)];
}

std::string_view playedPath(std::string_view command) {
  constexpr std::string_view kPlay = "play ";
  if (command.size() <= kPlay.size() || command.substr(0, kPlay.size()) != kPlay) return {};
  return command.substr(kPlay.size());
}

}  // namespace kavelsim
