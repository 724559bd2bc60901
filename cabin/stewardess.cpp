#include "module/gauges.h"

namespace kavel {

void stewardessGaugeTick() {}

}  // namespace kavel
