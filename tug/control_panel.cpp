#include "module/gauge_logic.h"

namespace kavel {

// Neutral and centre until the tug moves the levers.
double directionLeverImage() { return 1.0; }
double steeringLeverImage() { return 1.0; }

}  // namespace kavel
