// What a scenario puts into the run from outside: paths inside the simulator folder and presets of the
// IPC data module's memory, each checked where the scenario names it.
#ifndef KAVELSIM_SCENARIO_SETUP_H
#define KAVELSIM_SCENARIO_SETUP_H

#include <cstdint>
#include <string>
#include <vector>

#include "module/catalogue.h"
#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

// `cockpit parked`: the simulator's values of an aircraft parked on the ground, set as the first
// actions of tick 0 (after the start hook, so the cockpit state file keeps its switches). What each
// stands for is docs/scenarios.md's table of the same rows.
struct ParkedValue {
  std::uint32_t token;
  double value;
  const char* meaning;
};
inline constexpr ParkedValue kParkedCockpit[] = {
    {kavel::token::kMainPower, 1.0, "main power on (ground power): the crew button starts the crew"},
    {kavel::token::kParkingBrake, 32767.0, "parking brake set"},
    {kavel::token::kGearPosition, 16383.0, "gear down and locked"},
    {kavel::token::kHeight, 0.0, "on the ground: no height"},
    {kavel::token::kAirspeed, 0.0, "standing: no speed"},
    {kavel::token::kGroundSpeed, 0.0, "and no ground speed"},
    {kavel::token::kEngine1Speed, 0.0, "engine 1 stopped"},
    {kavel::token::kEngine2Speed, 0.0, "engine 2 stopped"},
    {kavel::token::kEngine3Speed, 0.0, "engine 3 stopped"},
    {kavel::token::kStarterEngaged, 0.0, "no starter engaged"},
    {kavel::token::kFlapsAngle, 0.0, "flaps up"},
    {kavel::token::kFlapsHandle, 0.0, "flaps handle up"},
    {kavel::token::kAltimeterSetting, 1013.25, "the standard altimeter setting"},
    {kavel::token::kPhaseFlag13, 0.0, "not lined up"},
    {kavel::token::kAutopilot, 0.0, "autopilot off"},
    {kavel::token::kBrakes, 0.0, "brakes off"},
};

// The actions of `cockpit parked` on `line` (the one word after "cockpit" already taken).
void appendParkedCockpit(std::vector<Action>& actions, int line);

// The IPC data module's memory: 64 KiB.
inline constexpr std::uint32_t kIpcMemorySize = 0x10000;

// A path the scenario writes or reads must stay inside the simulator folder: no absolute path, no
// drive or stream, no "..". Throws ScenarioError.
void checkRelativePath(const std::string& path, int line);

// `byte|word|double OFFSET = V` after "ipc", the width word already taken; the value must fit the width
// and the bytes must lie inside the memory.
IpcPreset parseIpcPreset(Reader& reader, const std::string& widthWord);

}  // namespace kavelsim

#endif
