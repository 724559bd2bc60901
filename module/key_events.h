// Simulator key events that more than one of the module's gauges sends. Each gauge folder names the
// rest of its own in its key_events.h.
#ifndef KAVEL_MODULE_KEY_EVENTS_H
#define KAVEL_MODULE_KEY_EVENTS_H

#include <cstdint>

namespace kavel::key {

// Switches the cabin seat-belt sign (the state token 868 reports): the engineer during the cockpit
// preparation, the stewardess on arrival.
inline constexpr std::uint32_t kSeatBeltSignToggle = 66389;

}  // namespace kavel::key

#endif
