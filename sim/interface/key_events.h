// The key events the module sends, each named in a panel maker's words by what the module sends it
// for (what the simulator does with it is the simulator's), for the panel interface, the timeline and
// the report: "autopilot master (66379)", the tug's heading order in degrees.
#ifndef KAVELSIM_KEY_EVENTS_H
#define KAVELSIM_KEY_EVENTS_H

#include <cstdint>
#include <span>
#include <string>

namespace kavelsim {

struct KeyEventName {
  std::uint32_t id;
  const char* name;
  const char* senders[2];  // the gauges (names of the gauge table), or "start" for the start hook
  const char* when;
};

// Every key event the module sends, in the order of the panel interface.
std::span<const KeyEventName> keyEventNames();

// Who sends it, as the panel interface lists them: "Crew, Stewardess".
std::string keyEventSender(const KeyEventName& event);

// Its name, or nullptr for an id the module never sends.
const char* keyEventName(std::uint32_t id);

// "autopilot master (66379)", "tug heading 90.0° (66498)", "tug speed 5 (66499)", "66999 = 3" for an id of
// no name; a value other than 0 follows the name where it says something.
std::string keyEventWords(std::uint32_t id, std::uint32_t value);

// The value in words where the name takes one ("90.0°", "5"); empty for every other key event.
std::string keyEventValueWords(std::uint32_t id, std::uint32_t value);

// The tug's heading order in degrees: the module sends 182 × 65536 per degree.
double tugHeadingDegrees(std::uint32_t value);

}  // namespace kavelsim

#endif
