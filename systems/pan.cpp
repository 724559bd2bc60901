#include "module/gauge_logic.h"

namespace kavel {

void panGaugeTick() {}

}  // namespace kavel
