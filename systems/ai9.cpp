// "AI9", the APU: the running sound of its off-image icon. The APU starts its sound only after an
// update has found it off, so a unit already running when the module loads stays silent.
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/sound.h"
#include "systems/recordings.h"
#include "systems/sound_loop.h"

namespace kavel {
namespace systems {
namespace {

constexpr SoundLoopConstants kApu{
    .keyEventA = 65987,
    .keyEventB = 65983,
    .steadyCount = 500,
    .start = {recording::kApuStart, kWaveOnceUnlessPlaying},
    .loop = {recording::kApuLoop, kWaveRepeat},
    .stop = {recording::kApuStop, kWaveOnce},
    .startNeedsArmed = true,
};

SoundLoop apu;
TokenVariable apuState{token::kApuSound, 0, 0.0};

}  // namespace

SoundLoop& apuSoundLoop() { return apu; }

}  // namespace systems

void ai9GaugeUpdate() { systems::updateSoundLoop(systems::apu, systems::kApu, systems::apuState); }

}  // namespace kavel
