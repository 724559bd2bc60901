#include "module/gauges.h"

namespace kavel {

void squawkGaugeTick() {}

}  // namespace kavel
