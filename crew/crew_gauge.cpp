#include "module/gauges.h"

namespace kavel {

void crewGaugeTick() {}

}  // namespace kavel
