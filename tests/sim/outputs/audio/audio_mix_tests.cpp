// Hearing a run: the two sound channels' rules on a table of requests, and a whole kavelsim run of
// the probe module mixed from recordings in its simulator folder, measured for length and silence.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "module/sound.h"
#include "sim/command_line.h"
#include "sim/commands.h"
#include "sim/outputs/audio/audio_mix.h"
#include "sim/outputs/audio/sound_schedule.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

constexpr std::int64_t kRate = 100;  // output frames per second: one frame a tick at rate 100

SoundRequest wave(std::int64_t tick, const char* path, std::uint32_t flags) {
  return SoundRequest{tick, Channel::Wave, path, flags};
}
SoundRequest command(std::int64_t tick, const char* path) { return SoundRequest{tick, Channel::Command, path, 0}; }

struct Expected {
  std::int64_t start;
  std::int64_t end;
  bool loopOrDropped;  // for a request with the loop flag: it loops; for any other: it is dropped
};

struct ScheduleCase {
  const char* name;
  std::vector<SoundRequest> requests;
  std::vector<Expected> plays;
};

TEST(SoundSchedule, TheTwoChannelsRules) {
  // Files: "a" lasts 50 frames, "b" 20, "none" is missing; the run is 300 frames.
  const auto lengthOf = [](const SoundRequest& request) -> std::int64_t {
    if (request.path == "a") return 50;
    if (request.path == "b") return 20;
    return -1;
  };
  const ScheduleCase cases[] = {
      {"a wave plays to its end", {wave(10, "a", 1)}, {{10, 60, false}}},
      {"a wave request stops the wave that plays",
       {wave(10, "a", 1), wave(30, "b", 1)},
       {{10, 30, false}, {30, 50, false}}},
      {"flag 16 is dropped while a wave plays",
       {wave(10, "a", 1), wave(30, "b", 17)},
       {{10, 60, false}, {30, 30, true}}},
      {"flag 16 plays once the wave has ended",
       {wave(10, "a", 1), wave(70, "b", 17)},
       {{10, 60, false}, {70, 90, false}}},
      {"a loop runs until the next request",
       {wave(10, "a", 9), wave(200, "b", 1)},
       {{10, 200, true}, {200, 220, false}}},
      {"a loop is never over for flag 16", {wave(10, "a", 9), wave(250, "b", 17)}, {{10, 300, true}, {250, 250, true}}},
      {"a loop lasts to the end of the run", {wave(10, "a", 9)}, {{10, 300, true}}},
      {"a missing file still stops the wave",
       {wave(10, "a", 9), wave(40, "none", 1)},
       {{10, 40, true}, {40, 40, false}}},
      {"command sounds overlap each other and the wave",
       {command(10, "a"), wave(20, "a", 1), command(30, "a")},
       {{10, 60, false}, {20, 70, false}, {30, 80, false}}},
      {"a command never stops the wave", {wave(10, "a", 9), command(20, "b")}, {{10, 300, true}, {20, 40, false}}},
      {"a sound is cut at the end of the run", {command(280, "a")}, {{280, 300, false}}},
  };
  for (const ScheduleCase& c : cases) {
    const Mix mix = planMix(c.requests, 100.0, kRate, 300, lengthOf);
    ASSERT_EQ(mix.plays.size(), c.plays.size()) << c.name;
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
      const Play& play = mix.plays[i];
      EXPECT_EQ(play.start, c.plays[i].start) << c.name << ", play " << i;
      EXPECT_EQ(play.end, c.plays[i].end) << c.name << ", play " << i;
      const bool loopOrDropped = c.requests[i].flags & kavel::kWaveLoop ? play.loop : play.dropped;
      EXPECT_EQ(loopOrDropped, c.plays[i].loopOrDropped) << c.name << ", play " << i;
    }
  }
}

TEST(SoundSchedule, TheRunsClockPlacesTheSounds) {
  SoundTiming timing{18.0, 22050, 22050 * 10};
  EXPECT_EQ(timing.frameAt(0), 0);
  EXPECT_EQ(timing.frameAt(18), 22050);
  EXPECT_EQ(timing.frameAt(9), 11025);
  EXPECT_EQ(timing.frameAt(18 * 20), 22050 * 10);  // past the end: at the end
}

// A tone of `seconds`, stereo at 11025 frames a second: the mix brings it to one channel and its rate.
void writeTone(const std::filesystem::path& path, double seconds) {
  std::filesystem::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = 11025;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const auto frames = static_cast<std::size_t>(truncateToInt64(seconds * info.samplerate));
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const float phase = 2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 11025.0f;
    samples[2 * i] = samples[2 * i + 1] = 0.5f * std::sin(phase);
  }
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
}

// The loudest sample of each tenth of a second.
std::vector<float> loudness(const std::filesystem::path& path, int& rate, sf_count_t& frames) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  EXPECT_EQ(info.channels, 1);
  rate = info.samplerate;
  frames = info.frames;
  std::vector<float> samples(static_cast<std::size_t>(info.frames));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  std::vector<float> tenths(static_cast<std::size_t>(info.frames / (rate / 10) + 1), 0.0f);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float& peak = tenths[i / static_cast<std::size_t>(rate / 10)];
    peak = std::max(peak, std::fabs(samples[i]));
  }
  return tenths;
}

TEST(AudioMix, ARunIsHeardAtItsClockAndSilentElsewhere) {
  const auto work = std::filesystem::temp_directory_path() / ("kavelsim-audio-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(work);
  const auto root = work / "simulator";
  writeTone(root / "gauges" / "probe" / "beep.wav", 0.25);
  writeTone(root / "gauges" / "probe" / "end.wav", 0.25);
  const auto scenarioPath = work / "audio.scn";
  std::ofstream(scenarioPath) << "panel Probe\n"
                                 "rate 18\n"
                                 "@0 var \"probe out\" = 0\n"
                                 "@18 var \"probe a\" = 1\n"
                                 "@18 var \"probe do\" = 3\n"   // the wave, once, at 1 s
                                 "@54 var \"probe do\" = 4\n"   // the command at 3 s
                                 "run 90\n";                    // 5 s; the end hook's command is cut
  Options options;
  options.command = Options::Command::Run;
  options.scenario = scenarioPath.string();
  options.module = KAVELSIM_PROBE_MODULE;
  options.simRoot = root.string();
  options.audio = (work / "run.wav").string();
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runCommand(options, out, err), kExitPassed) << err.str();

  int rate = 0;
  sf_count_t frames = 0;
  const std::vector<float> tenths = loudness(work / "run.wav", rate, frames);
  EXPECT_EQ(rate, 22050);
  EXPECT_EQ(frames, 5 * 22050);
  ASSERT_GE(tenths.size(), 50u);
  for (std::size_t tenth = 0; tenth < 50; ++tenth) {
    const bool sounding = (tenth >= 10 && tenth < 12) || (tenth >= 30 && tenth < 32);
    const bool edge = tenth == 12 || tenth == 32;  // the tone's last twentieth of a second
    if (edge) continue;
    if (sounding) {
      EXPECT_GT(tenths[tenth], 0.3f) << "at tenth " << tenth;
    } else {
      EXPECT_EQ(tenths[tenth], 0.0f) << "at tenth " << tenth;
    }
  }
  std::filesystem::remove_all(work);
}

// A plain WAV file counts its sizes in 32 bits: a longer mix goes into RF64, whose sizes do not wrap.
TEST(AudioMix, PastWhatWavCountsTheMixIsRf64) {
  const std::int64_t mostWavFrames = (0xFFFFFFFFll - (std::int64_t{1} << 20)) / 2;
  EXPECT_EQ(mixFileFormat(0), MixFileFormat::Wav);
  EXPECT_EQ(mixFileFormat(mostWavFrames), MixFileFormat::Wav);
  EXPECT_EQ(mixFileFormat(mostWavFrames + 1), MixFileFormat::Rf64);
  // The demo flight, and the same flown for ten million ticks (154 hours).
  const auto frames = [](std::int64_t ticks) {
    return planMix({}, 18.0, kMixFramesPerSecond, ticks, [](const SoundRequest&) { return -1; }).timing.totalFrames;
  };
  EXPECT_EQ(mixFileFormat(frames(30400)), MixFileFormat::Wav);
  EXPECT_EQ(mixFileFormat(frames(10000000)), MixFileFormat::Rf64);
}

}  // namespace
}  // namespace kavelsim
