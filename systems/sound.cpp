#include "module/gauge_logic.h"

namespace kavel {

void switchClickUpdate() {}

}  // namespace kavel
