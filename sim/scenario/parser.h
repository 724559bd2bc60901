// Reads a scenario file. Every mistake is reported with its line (up to kMostScenarioErrors of them)
// before anything runs; a line with a mistake is skipped and the next one read.
//
// Set-up, before the first @ line:
//   clock 2006-06-06T12:40Z | clock 2006-06-06T12:40:30Z | clock now     rate N
//   panel GAUGE...          without "NAME"...                 ipc on | ipc off
//   ipc byte|word|double OFFSET = V                           folder "PATH"
//   file "PATH" <<TAG ... TAG  (or `file "PATH"` alone: an empty file)
// Timed actions, @T or @A..B:
//   token ID = V    var "NAME" = V    ramp token ID V0 -> V1    ramp var "NAME" V0 -> V1
//   click GAUGE X Y    window ID show|hide    ipc byte|word|double OFFSET = V
// Exactly one `run N`, then expectations:
//   expect command "TEXT" | wave "PATH" | box "TEXT" | key ID | pause MS | window close ID
//        | set "NAME" [= V] | ipc write OFFSET "HEX" | ipc read OFFSET SIZE
//        | image GAUGE ICON IMAGE | click [GAUGE] AREA|none
//     with, in any order: `value V` (key), `flags F` (wave), `at T` or `in A..B`, `once`, `never`
//     or `count N`
//   expect var "NAME" = V [at T | in A..B]
//   expect file "PATH" contains "TEXT" | line "TEXT" | missing
//   expect order [at T | in A..B], then effect lines as above (value and flags only), then `end`
// Paths stay inside the simulator folder: absolute paths, drives and ".." are mistakes.
//
// Warnings do not stop the run: here, a clock that runs past what the saved hour stamp can hold; with
// the module (checks.h), names and token ids no gauge uses and clicks off a gauge's face.
#ifndef KAVELSIM_SCENARIO_PARSER_H
#define KAVELSIM_SCENARIO_PARSER_H

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/scenario/scenario.h"
#include "sim/scenario/words.h"

namespace kavelsim {

inline constexpr std::size_t kMostScenarioErrors = 20;

struct ScenarioReading {
  Scenario scenario;                     // as far as it could be read
  std::vector<ScenarioError> errors;     // in line order, at most kMostScenarioErrors
  bool moreErrors = false;               // the file has more than kMostScenarioErrors
  std::vector<ScenarioError> warnings;   // in line order
};

// `path` is used for messages only.
ScenarioReading readScenario(std::string_view text, const std::string& path);

// "file:line: what is wrong", or "file:line: warning: what"; the file as given.
std::string describeError(const std::string& path, const ScenarioError& error);
std::string describeWarning(const std::string& path, const ScenarioError& warning);

struct ParseFailure {
  std::string message;  // every error, one "file:line: what is wrong" a line, in line order
};

std::variant<Scenario, ParseFailure> parseScenario(std::string_view text, const std::string& path);

}  // namespace kavelsim

#endif
