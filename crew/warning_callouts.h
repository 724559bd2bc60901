// The engineer's engine failure and fire warnings, once per engine and kind for the module's life.
#ifndef KAVEL_CREW_WARNING_CALLOUTS_H
#define KAVEL_CREW_WARNING_CALLOUTS_H

namespace kavel::crew {

void warningCallouts();

}  // namespace kavel::crew

#endif
