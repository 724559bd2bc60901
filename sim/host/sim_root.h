// The simulator's main folder for one run, into which the scenario's files are written and in which
// the module saves its cockpit state: a fresh temporary folder, removed when every expectation held.
// With --sim-root DIR it starts with the files of DIR the module reads (Kavel.ini and the tug's route
// files), and kavelsim hears the recordings of DIR; DIR itself is left as it was. Only --in-place runs
// in DIR itself (made when missing), where the scenario's files and the saved state then stay.
#ifndef KAVELSIM_SIM_ROOT_H
#define KAVELSIM_SIM_ROOT_H

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "sim/scenario/scenario.h"

namespace kavelsim {

// How many folders of runs now gone a folder of simulator folders keeps, the newest first: a batch of
// failing runs cannot fill the memory or the disk they are in.
inline constexpr std::size_t kKeptFolders = 20;

// Which temporary simulator folders stay after their run (--keep-folder).
enum class KeepFolder { Failed, Always, Never };

struct SimRoot {
  std::filesystem::path path;  // absolute: the folder the run works in
  bool temporary = false;
  std::optional<std::filesystem::path> source;  // the user's folder, read but not changed
};

// A fresh folder under the system's temporary one, with the module's files of `requested` copied in;
// or, `inPlace`, `requested` itself (made when missing).
std::optional<SimRoot> makeSimRoot(const std::optional<std::string>& requested, bool inPlace, std::string& error);

// The file or folder at `relative` below `base` as the simulator finds it (each component matched
// without case, the first in sorted order where two differ only in case); nullopt when there is none.
std::optional<std::filesystem::path> findBelow(const std::filesystem::path& base, const std::string& relative);

// Writes the scenario's `file` and `folder` lines, in order, into the current directory through the
// simulator's path resolver; every file in binary mode. Empty on success, else `file:line: what`.
std::string writeScenarioFiles(const Scenario& scenario);

void removeSimRoot(const SimRoot& root);
// The run's temporary folder stays; of the folders beside it that runs now gone left, only the newest
// kKeptFolders, this one among them, stay.
void keepSimRoot(const SimRoot& root);
// Of the simulator folders in `parent` whose run is gone (kept, or left by a run that was killed),
// the newest `keep` stay, counting `kept` (the folder just kept, when there is one); the rest go. The
// folders of running runs and every other entry stay.
void boundKeptFolders(const std::filesystem::path& parent, std::size_t keep, const std::filesystem::path& kept = {});

}  // namespace kavelsim

#endif
