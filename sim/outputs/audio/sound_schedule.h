// When each requested sound plays, by the rules of the module's two sound channels. The wave channel
// holds one wave: a request stops the wave that plays and starts its own, unless it carries flag 16
// and a wave still plays, in which case it is dropped; a wave with flag 8 loops until the next
// request that is not dropped. Command sounds start beside everything and play to their ends.
#ifndef KAVELSIM_SOUND_SCHEDULE_H
#define KAVELSIM_SOUND_SCHEDULE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/outputs/run_history.h"

namespace kavelsim {

struct Play {
  Channel channel = Channel::Command;
  std::size_t request = 0;  // index into the requests
  std::int64_t start = 0;   // frames of the output, from the run's start
  std::int64_t end = 0;     // exclusive; cut at the end of the run
  bool loop = false;
  bool dropped = false;     // a wave refused while another played: it never sounds
};

struct SoundTiming {
  double ticksPerSecond = 18.0;
  std::int64_t framesPerSecond = 22050;
  std::int64_t totalFrames = 0;  // the run's length

  std::int64_t frameAt(std::int64_t tick) const;
};

// `lengthOf` gives a request's file length in output frames, -1 when the file is not there (it
// plays nothing; a wave request for it still stops the wave that played).
std::vector<Play> scheduleSounds(const std::vector<SoundRequest>& requests, const SoundTiming& timing,
                                 const std::function<std::int64_t(const SoundRequest&)>& lengthOf);

struct Mix {
  SoundTiming timing;
  std::vector<Play> plays;
};

// The run's sounds at `framesPerSecond` over a run of `runTicks`.
Mix planMix(const std::vector<SoundRequest>& requests, double ticksPerSecond, std::int64_t framesPerSecond,
            std::int64_t runTicks, const std::function<std::int64_t(const SoundRequest&)>& lengthOf);

}  // namespace kavelsim

#endif
