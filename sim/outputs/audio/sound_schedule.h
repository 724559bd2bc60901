// When each requested sound plays, by the rules of the module's two sound channels. The wave channel
// holds one wave: a request stops the wave that plays and starts its own, unless it carries flag 16
// and a wave still plays, in which case it is dropped; a wave with flag 8 loops until the next
// request that is not dropped. Command sounds start beside everything and play to their ends.
// The offline mix knows every file's length; the panel page's live player does not, so it hears the
// same rules as orders (play this on that channel, stop that play) and says when a play has ended.
#ifndef KAVELSIM_SOUND_SCHEDULE_H
#define KAVELSIM_SOUND_SCHEDULE_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// What the wave channel does with a request while `wavePlaying` (a wave still sounds): drop it, or
// stop the wave that plays (if any) and start this one, looping or not.
struct WaveAnswer {
  bool dropped = false;
  bool loops = false;
};
WaveAnswer answerWave(std::uint32_t flags, bool wavePlaying);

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

// An order to the live player: start play `play` of `path` on a channel, or stop it.
struct SoundOrder {
  enum class Kind : std::uint8_t { Play, Stop };
  Kind kind = Kind::Play;
  Channel channel = Channel::Command;
  std::uint64_t play = 0;  // numbered from 1 in the flight
  bool loop = false;
  std::string path;  // as the module gave it (Play only)
};

// The two channels of a live flight: each request as it comes turned into orders by the rules above.
class LiveSoundChannels {
 public:
  void wave(std::string_view path, std::uint32_t flags, std::vector<SoundOrder>& orders);
  // A command string: "play PATH" plays; other commands sound nothing.
  void command(std::string_view text, std::vector<SoundOrder>& orders);
  // The player says that a play ran to its end (a loop never does).
  void ended(std::uint64_t play);
  // The flight ends: the wave that sounds is stopped (command sounds play to their ends).
  void stop(std::vector<SoundOrder>& orders);
  bool wavePlaying() const { return wave_ != 0; }

 private:
  std::uint64_t wave_ = 0;  // the wave channel's play, 0 when silent
  std::uint64_t last_ = 0;
};

}  // namespace kavelsim

#endif
