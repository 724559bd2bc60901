// The last step of the cockpit state load: the drift that parked time gives three instruments.
#ifndef KAVEL_PERSISTENCE_PARKED_TIME_H
#define KAVEL_PERSISTENCE_PARKED_TIME_H

#include <cstdint>

namespace kavel {

// savedStamp is the "System"/"Time" stamp the last save wrote (0 when there is none).
void applyParkedTimeEffects(std::int32_t savedStamp);

}  // namespace kavel

#endif
