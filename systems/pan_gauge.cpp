#include "module/gauges.h"

namespace kavel {

void panGaugeTick() {}

}  // namespace kavel
