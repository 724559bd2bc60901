/*
 * Gives both sound updates empty bodies, so calling them does nothing.
 */
#include "module/gauges.h"

namespace kavel {

void apuSoundUpdate() {}
void aircondSoundUpdate() {}

}  // namespace kavel
