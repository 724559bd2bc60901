#include "module/gauge_logic.h"

namespace kavel {

void tugGaugeTick() {}
void selectForward() {}
void selectNeutral() {}
void selectBack() {}
void selectSteering(std::int32_t) {}

}  // namespace kavel
