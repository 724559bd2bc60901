// "Aircond", the air conditioning: the running sound of its off-image icon.
#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/sound.h"
#include "systems/recordings.h"
#include "systems/sound_loop.h"

namespace kavel {
namespace systems {
namespace {

constexpr SoundLoopConstants kAircond{
    .keyEventA = 65992,
    .keyEventB = 65988,
    .steadyCount = 50,
    .start = {recording::kAircondStart, kWaveOnce},
    .loop = {recording::kAircondLoop, kWaveRepeat},
    .stop = {recording::kAircondStop, kWaveOnce},
    .startNeedsArmed = false,
};

SoundLoop aircond;
TokenVariable aircondState{token::kAircondSound, 0, 0.0};

}  // namespace

SoundLoop& aircondSoundLoop() { return aircond; }

}  // namespace systems

void aircondGaugeUpdate() { systems::updateSoundLoop(systems::aircond, systems::kAircond, systems::aircondState); }

}  // namespace kavel
