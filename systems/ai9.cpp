#include "module/gauge_logic.h"

namespace kavel {

void apuSoundUpdate() {}

}  // namespace kavel
