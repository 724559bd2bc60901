#include "module/gauge_logic.h"

namespace kavel {

void aircondSoundUpdate() {}

}  // namespace kavel
