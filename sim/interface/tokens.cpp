#include "sim/interface/tokens.h"

#include <charconv>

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

std::string plainNumber(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value == 0.0 ? 0.0 : value);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string tokenValue(std::uint32_t id, double value) {
  const interface::TokenNote* note = tokenNoteOf(id);
  return plainNumber(value) + (note != nullptr ? note->suffix : "");
}

}  // namespace kavelsim
