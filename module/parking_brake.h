// Token 323, the parking brake, as the crew and the tug read it: set from this value up, released
// below it. The crew's taxi-out and the engineer's preparation, and the tug's start, all take it so.
#ifndef KAVEL_MODULE_PARKING_BRAKE_H
#define KAVEL_MODULE_PARKING_BRAKE_H

namespace kavel {

inline constexpr double kParkingBrakeSetFrom = 32000.0;

}  // namespace kavel

#endif
