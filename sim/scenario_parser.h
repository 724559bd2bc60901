// Reads a scenario file. Every mistake stops the parse with `file:line: what is wrong`, before
// anything runs.
#ifndef KAVELSIM_SCENARIO_PARSER_H
#define KAVELSIM_SCENARIO_PARSER_H

#include <string>
#include <string_view>
#include <variant>

#include "sim/scenario.h"

namespace kavelsim {

struct ParseFailure {
  std::string message;  // "file:line: what is wrong"
};

// `path` is used for messages only.
std::variant<Scenario, ParseFailure> parseScenario(std::string_view text, const std::string& path);

}  // namespace kavelsim

#endif
