#include "sim/interface/tokens.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kavelsim {

const interface::TokenNote* tokenNoteOf(std::uint32_t id) {
  for (const interface::TokenNote& note : interface::kTokenNotes)
    if (note.id == id) return &note;
  return nullptr;
}

std::string tokenLabel(std::uint32_t id) {
  const interface::TokenNote* note = tokenNoteOf(id);
  if (note == nullptr) return "token " + std::to_string(id);
  return std::string(note->name) + " (token " + std::to_string(id) + ", " + note->unit + ")";
}

// The tables' values are whole numbers or short fractions: a whole number as its digits, else the
// shortest of the %g forms that reads back.
std::string plainNumber(double value) {
  constexpr double kWholeUpTo = 1e15;
  if (value == 0.0) return "0";
  if (std::fabs(value) < kWholeUpTo && std::trunc(value) == value) return std::to_string(static_cast<std::int64_t>(value));
  char buffer[32];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

std::string tokenValue(std::uint32_t id, double value) {
  const interface::TokenNote* note = tokenNoteOf(id);
  return plainNumber(value) + (note != nullptr ? note->suffix : "");
}

}  // namespace kavelsim
