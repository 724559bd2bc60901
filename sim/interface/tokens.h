// The simulator values (tokens) the module reads, in words: what each is and its unit, for the panel
// interface, the crew's flow and the report's curves.
#ifndef KAVELSIM_TOKENS_H
#define KAVELSIM_TOKENS_H

#include <cstdint>
#include <string>

#include "sim/interface/panel_interface_data.h"

namespace kavelsim {

// Its note, or nullptr for a token the module does not read.
const interface::TokenNote* tokenNoteOf(std::uint32_t id);

// "speed (token 551, knots)"; "token 999" for a token the module does not read.
std::string tokenLabel(std::uint32_t id);

// "1200 m", "5 knots", "16000": a value of the token with its unit's suffix.
std::string tokenValue(std::uint32_t id, double value);

// The value as the tables give it: a whole number as its digits, a fraction as short as reads back
// (the scenario room's number printing lies above this room).
std::string plainNumber(double value);

}  // namespace kavelsim

#endif
