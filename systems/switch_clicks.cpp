#include "module/gauges.h"

namespace kavel {

void switchClickUpdate() {}

}  // namespace kavel
