// The simulator's main folder for one run: the one the command line names, or a fresh temporary
// folder that is removed when every expectation held. The scenario's files are written into it.
#ifndef KAVELSIM_SIM_ROOT_H
#define KAVELSIM_SIM_ROOT_H

#include <filesystem>
#include <optional>
#include <string>

#include "sim/scenario/scenario.h"

namespace kavelsim {

struct SimRoot {
  std::filesystem::path path;  // absolute
  bool temporary = false;
};

// Takes `requested` (made when missing), or makes a fresh folder under the system's temporary one.
std::optional<SimRoot> makeSimRoot(const std::optional<std::string>& requested, std::string& error);

// Writes the scenario's `file` and `folder` lines, in order, into the current directory through the
// simulator's path resolver; every file in binary mode. Empty on success, else `file:line: what`.
std::string writeScenarioFiles(const Scenario& scenario);

void removeSimRoot(const SimRoot& root);

}  // namespace kavelsim

#endif
