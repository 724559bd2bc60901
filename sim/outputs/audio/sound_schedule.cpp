/*
 * Turns a run's sound requests into intervals of output frames, and a live flight's requests into
 * play and stop orders. Both paths ask answerWave, so they agree on which waves are dropped and
 * which loop. planMix fixes the run's length first, then scheduleSounds walks the requests in the
 * order given and cuts the sounding wave when a new one is accepted. LiveSoundChannels knows no
 * lengths, so its wave counts as playing until ended(), stop() or another accepted request clears
 * it.
 */
#include "sim/outputs/audio/sound_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "module/sound.h"
#include "sim/interface/recordings.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {

// Rounds down and clamps to the run: at 18 ticks and 22050 frames a second, tick 2 starts at frame
// 2450. A tick past the end gives totalFrames, which leaves its play empty.
std::int64_t SoundTiming::frameAt(std::int64_t tick) const {
  if (ticksPerSecond <= 0.0) return 0;
  const double frame = std::floor(static_cast<double>(tick) * static_cast<double>(framesPerSecond) / ticksPerSecond);
  return std::clamp<std::int64_t>(truncateToInt64(frame), 0, totalFrames);
}

WaveAnswer answerWave(std::uint32_t flags, bool wavePlaying) {
  WaveAnswer answer;
  answer.dropped = wavePlaying && (flags & kavel::kWaveNoStop) != 0;
  answer.loops = !answer.dropped && (flags & kavel::kWaveLoop) != 0;
  return answer;
}

std::vector<Play> scheduleSounds(const std::vector<SoundRequest>& requests, const SoundTiming& timing,
                                 const std::function<std::int64_t(const SoundRequest&)>& lengthOf) {
  std::vector<Play> plays;
  std::optional<std::size_t> wave;  // the play of the wave channel's last wave
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const SoundRequest& request = requests[i];
    Play play;
    play.channel = request.channel;
    play.request = i;
    play.start = timing.frameAt(request.tick);
    const std::int64_t length = lengthOf(request);
    const bool found = length >= 0;
    if (request.channel == Channel::Wave) {
      // The end is exclusive: a wave ending at frame 2450 no longer plays for a request that
      // starts there.
      const bool playing = wave && plays[*wave].end > play.start;
      const WaveAnswer answer = answerWave(request.flags, playing);
      if (answer.dropped) {
        play.dropped = true;
        play.end = play.start;
        plays.push_back(play);
        // `wave` stays on the wave that still sounds, so later requests are judged against that
        // one.
        continue;
      }
      if (playing) plays[*wave].end = play.start;
      // Without the length test an empty file would hold the channel to the run's end.
      play.loop = found && length > 0 && answer.loops;
      wave = plays.size();
    }
    const std::int64_t once = std::min(timing.totalFrames, play.start + std::max<std::int64_t>(length, 0));
    play.end = play.loop ? timing.totalFrames : once;
    plays.push_back(play);
  }
  return plays;
}

Mix planMix(const std::vector<SoundRequest>& requests, double ticksPerSecond, std::int64_t framesPerSecond,
            std::int64_t runTicks, const std::function<std::int64_t(const SoundRequest&)>& lengthOf) {
  Mix mix;
  mix.timing.ticksPerSecond = ticksPerSecond;
  mix.timing.framesPerSecond = framesPerSecond;
  // frameAt clamps to totalFrames, so the limit must be open while the length itself is worked
  // out.
  mix.timing.totalFrames = std::numeric_limits<std::int64_t>::max();
  mix.timing.totalFrames = mix.timing.frameAt(runTicks);
  mix.plays = scheduleSounds(requests, mix.timing, lengthOf);
  return mix;
}

void LiveSoundChannels::wave(std::string_view path, std::uint32_t flags, std::vector<SoundOrder>& orders) {
  const WaveAnswer answer = answerWave(flags, wavePlaying());
  if (answer.dropped) return;
  // The order carries the old play's number, so it goes out before wave_ changes.
  if (wavePlaying()) orders.push_back(SoundOrder{SoundOrder::Kind::Stop, Channel::Wave, wave_, false, {}});
  wave_ = 0;
  // A request without a file stops the wave and plays nothing, as the offline mix has it.
  if (path.empty()) return;
  wave_ = ++last_;
  orders.push_back(SoundOrder{SoundOrder::Kind::Play, Channel::Wave, wave_, answer.loops, std::string(path)});
}

void LiveSoundChannels::command(std::string_view text, std::vector<SoundOrder>& orders) {
  const std::string_view path = playedPath(text);
  if (path.empty()) return;
  orders.push_back(SoundOrder{SoundOrder::Kind::Play, Channel::Command, ++last_, false, std::string(path)});
}

void LiveSoundChannels::ended(std::uint64_t play) {
  // A late report for a replaced wave, or one for a command sound, matches no current number and
  // changes nothing.
  if (play != 0 && play == wave_) wave_ = 0;
}

void LiveSoundChannels::stop(std::vector<SoundOrder>& orders) {
  if (wavePlaying()) orders.push_back(SoundOrder{SoundOrder::Kind::Stop, Channel::Wave, wave_, false, {}});
  wave_ = 0;
}

}  // namespace kavelsim
