// What a scenario puts into the run from outside: paths inside the simulator folder and presets of the
// IPC data module's memory, each checked where the scenario names it.
#ifndef KAVELSIM_SCENARIO_SETUP_H
#define KAVELSIM_SCENARIO_SETUP_H

#include <string>

#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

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
