// How the simulator answers the crew's key events where the panel has the control: the token the
// answer moves, to what, and over how many ticks. kavelsim's own rule, for any flight that wants the
// simulator's side played: scenarios/demo.scn writes these very answers as its scenario lines (a test
// holds the demo to this table), and the panel page's live flight plays them as the crew sends the
// keys (LiveSession::answerKeys). A key event the crew sends that has no row here is one nothing on
// the panel answers; the page lists those.
#ifndef KAVELSIM_KEY_ANSWERS_H
#define KAVELSIM_KEY_ANSWERS_H

#include <cstdint>
#include <span>

#include "module/catalogue.h"

namespace kavelsim {

struct KeyAnswer {
  std::uint32_t key;
  std::uint32_t token;  // the control the answer moves
  double to;            // where it ends
  std::int64_t ticks;   // from the current value to `to` over this many ticks; 0: at once
  const char* words;    // what the answer is, in the cockpit's words
};

inline constexpr KeyAnswer kKeyAnswers[] = {
    {66379, kavel::token::kAutopilot, 1, 0, "the autopilot engages"},
    {65597, kavel::token::kFlapsHandle, 1, 0, "the flaps handle leaves up"},
    {65597, kavel::token::kFlapsAngle, 20, 60, "the flaps run to 20°"},
    {65599, kavel::token::kFlapsHandle, 1, 0, "the flaps handle leaves up"},
    {65599, kavel::token::kFlapsAngle, 36, 240, "the flaps run to 36°"},
    {66080, kavel::token::kGearPosition, 16383, 149, "the gear runs down"},
    {66079, kavel::token::kGearPosition, 0, 50, "the gear runs up"},
};

// The rows answering `key`, in table order; none when nothing on the panel answers it.
std::span<const KeyAnswer> answersTo(std::uint32_t key);

}  // namespace kavelsim

#endif
