#include "module/gauge_logic.h"

namespace kavel {

void squawkGaugeTick() {}

}  // namespace kavel
