#include "module/gauges.h"

namespace kavel {

void loadCockpitState() {}
void saveCockpitState() {}

}  // namespace kavel
