#include "sim/outputs/audio/audio_mix.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "sim/host/os_calls.h"
#include "sim/host/sim_root.h"
#include "sim/os/file_io.h"
#include "sim/outputs/media_libraries.h"
#include "sim/scenario/numbers.h"

namespace kavelsim {
namespace {

// A recording longer than this, or with more channels, is not one of a cockpit's.
constexpr sf_count_t kLongestRecordingSeconds = 600;
constexpr int kMostChannels = 16;
constexpr int kHighestRate = 384000;
constexpr std::int64_t kChunkFrames = 8192;
// Vorbis quality (0 to 1) of the report's audio: speech stays clear at about 40 kbit/s.
constexpr double kReportAudioQuality = 0.2;
// Where recordings overlap (a callout over a running loop) their sum may pass full scale: above the
// knee the mix is bent smoothly toward the ceiling, which it never reaches, so it never clips.
constexpr float kLimiterKnee = 0.8f;
constexpr float kLimiterCeiling = 0.97f;

// The largest data chunk a plain WAV file's 32-bit sizes can count, with room for its header.
constexpr std::int64_t kMostWavDataBytes = 0xFFFFFFFFll - (std::int64_t{1} << 20);
constexpr std::int64_t kBytesPerFrame = 2;  // 16-bit mono

float limited(float sample) {
  if (std::isnan(sample)) return 0.0f;  // a float recording may hold one
  const float size = std::fabs(sample);
  if (!(size > kLimiterKnee)) return sample;
  const float room = kLimiterCeiling - kLimiterKnee;
  const float bent = kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room);
  return sample < 0.0f ? -bent : bent;
}

// The recording in the run's folder, else where the user's folder has it.
std::optional<std::vector<float>> readMono(const std::string& path, const std::optional<std::filesystem::path>& also,
                                           FileProblem& problem) {
  std::string error;
  const SoundFileFunctions* sndfile = soundFileFunctions(error);
  const ResamplerFunctions* samplerate = resamplerFunctions(error);
  if (sndfile == nullptr || samplerate == nullptr) return std::nullopt;
  SF_INFO info{};
  std::optional<InputFile> input;
  input.emplace(resolveSimulatorPath(path));
  if (input->problem() == FileProblem::Missing && also) {
    if (const auto found = findBelow(*also, path)) input.emplace(found->string());
  }
  problem = input->problem();
  SNDFILE* file = *input ? sndfile->openDescriptor(input->descriptor(), SFM_READ, &info, SF_FALSE) : nullptr;
  if (file == nullptr) return std::nullopt;
  std::optional<std::vector<float>> result;
  if (info.channels > 0 && info.channels <= kMostChannels && info.samplerate > 0 &&
      info.samplerate <= kHighestRate && info.frames >= 0 &&
      info.frames <= kLongestRecordingSeconds * info.samplerate) {
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t read = sndfile->readFrames(file, interleaved.data(), info.frames);
    std::vector<float> mono(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)));
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
      float sum = 0.0f;
      for (std::size_t c = 0; c < channels; ++c) sum += interleaved[frame * channels + c];
      mono[frame] = sum / static_cast<float>(channels);
    }
    if (info.samplerate != kMixFramesPerSecond && !mono.empty()) {
      const double ratio = static_cast<double>(kMixFramesPerSecond) / static_cast<double>(info.samplerate);
      const std::int64_t frames = truncateToInt64(std::ceil(static_cast<double>(mono.size()) * ratio));
      std::vector<float> resampled(static_cast<std::size_t>(frames) + 64);
      SRC_DATA data{};
      data.data_in = mono.data();
      data.input_frames = static_cast<long>(mono.size());
      data.data_out = resampled.data();
      data.output_frames = static_cast<long>(resampled.size());
      data.src_ratio = ratio;
      if (samplerate->simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) == 0) {
        resampled.resize(static_cast<std::size_t>(data.output_frames_gen));
        mono = std::move(resampled);
      } else {
        mono.clear();
      }
    }
    result = std::move(mono);
  }
  sndfile->close(file);
  return result;
}

// The sum of the plays that sound in [from, from + count), at each frame of it.
void mixChunk(std::vector<float>& out, std::int64_t from, const Mix& mix, const std::vector<std::size_t>& sounding,
              const std::vector<SoundRequest>& requests, SoundFiles& files) {
  std::fill(out.begin(), out.end(), 0.0f);
  const auto count = static_cast<std::int64_t>(out.size());
  for (const std::size_t index : sounding) {
    const Play& play = mix.plays[index];
    if (play.dropped || play.end <= from || play.start >= from + count) continue;
    const std::vector<float>& source = files.frames(requests[play.request].path);
    if (source.empty()) continue;
    const auto length = static_cast<std::int64_t>(source.size());
    const std::int64_t first = std::max(play.start, from);
    const std::int64_t last = std::min(play.end, from + count);
    for (std::int64_t frame = first; frame < last; ++frame) {
      std::int64_t at = frame - play.start;
      if (play.loop) at %= length;
      if (at >= length) break;
      out[static_cast<std::size_t>(frame - from)] += source[static_cast<std::size_t>(at)];
    }
  }
  for (float& sample : out) sample = limited(sample);
}

// Chunk by chunk to the file: only the plays that sound in a chunk are looked at (they start in the
// order of their requests), so a long run's mix costs its length and its sounds, and its memory is
// a chunk and the recordings.
bool writeFrames(const SoundFileFunctions& sndfile, SNDFILE* file, const Mix& mix,
                 const std::vector<SoundRequest>& requests, SoundFiles& files) {
  sndfile.command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<float> chunk;
  std::vector<std::size_t> sounding;
  std::size_t next = 0;
  for (std::int64_t from = 0; from < mix.timing.totalFrames; from += kChunkFrames) {
    chunk.resize(static_cast<std::size_t>(std::min(kChunkFrames, mix.timing.totalFrames - from)));
    const std::int64_t to = from + static_cast<std::int64_t>(chunk.size());
    while (next < mix.plays.size() && mix.plays[next].start < to) sounding.push_back(next++);
    std::erase_if(sounding, [&](std::size_t index) { return mix.plays[index].dropped || mix.plays[index].end <= from; });
    mixChunk(chunk, from, mix, sounding, requests, files);
    const auto count = static_cast<sf_count_t>(chunk.size());
    if (sndfile.writeFrames(file, chunk.data(), count) != count) return false;
  }
  return true;
}

SF_INFO monoInfo(int format) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(kMixFramesPerSecond);
  info.channels = 1;
  info.format = format;
  return info;
}

// libsndfile's virtual file over a growing string.
struct Memory {
  std::string* bytes = nullptr;
  sf_count_t position = 0;
};
sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size()); }
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  auto* memory = static_cast<Memory*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = memory->position;
  if (whence == SEEK_END) base = static_cast<sf_count_t>(memory->bytes->size());
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  memory->position = target;
  return target;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
  auto* memory = static_cast<Memory*>(user);
  const auto size = static_cast<sf_count_t>(memory->bytes->size());
  const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - memory->position));
  if (available > 0) std::memcpy(out, memory->bytes->data() + memory->position, static_cast<std::size_t>(available));
  memory->position += available;
  return available;
}
sf_count_t memoryWrite(const void* in, sf_count_t count, void* user) {
  auto* memory = static_cast<Memory*>(user);
  const auto end = static_cast<std::size_t>(memory->position + count);
  if (memory->bytes->size() < end) memory->bytes->resize(end);
  std::memcpy(memory->bytes->data() + memory->position, in, static_cast<std::size_t>(count));
  memory->position += count;
  return count;
}
sf_count_t memoryTell(void* user) { return static_cast<Memory*>(user)->position; }

}  // namespace

const std::optional<std::vector<float>>& SoundFiles::load(const std::string& path) {
  auto found = files_.find(path);
  if (found == files_.end()) {
    FileProblem problem = FileProblem::None;
    found = files_.emplace(path, readMono(path, also_, problem)).first;
    // A missing recording is the usual case (the module ships none); anything else in its place is news.
    if (problem != FileProblem::None && problem != FileProblem::Missing)
      notes_.push_back("the recording " + path + " is " + problemWords(problem) + ": it plays nothing");
  }
  return found->second;
}

std::int64_t SoundFiles::length(const std::string& path) {
  const auto& frames = load(path);
  return frames ? static_cast<std::int64_t>(frames->size()) : -1;
}

const std::vector<float>& SoundFiles::frames(const std::string& path) {
  static const std::vector<float> kNone;
  const auto& frames = load(path);
  return frames ? *frames : kNone;
}

MixFileFormat mixFileFormat(std::int64_t frames) {
  return frames > kMostWavDataBytes / kBytesPerFrame ? MixFileFormat::Rf64 : MixFileFormat::Wav;
}

bool writeMixWav(const std::string& path, const Mix& mix, const std::vector<SoundRequest>& requests, SoundFiles& files,
                 std::string& error) {
  std::string why;
  const SoundFileFunctions* sndfile = soundFileFunctions(why);
  if (sndfile == nullptr) {
    error = "cannot write the audio " + path + ": " + why;
    return false;
  }
  // Past what plain WAV's 32-bit sizes count, RF64: the same samples, sizes that cannot wrap.
  const int container = mixFileFormat(mix.timing.totalFrames) == MixFileFormat::Rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV;
  SF_INFO info = monoInfo(container | SF_FORMAT_PCM_16);
  OutputFile output(path);
  SNDFILE* file = output ? sndfile->openDescriptor(output.descriptor(), SFM_WRITE, &info, SF_FALSE) : nullptr;
  if (file == nullptr) {
    error = "cannot write the audio " + path + ": " + (output ? std::string(sndfile->errorText(nullptr)) : output.reason());
    return false;
  }
  // libsndfile writes to the descriptor itself: the errno of its failing write is the reason.
  errno = 0;
  const bool written = writeFrames(*sndfile, file, mix, requests, files);
  if (!written && errno != 0) output.noteError(std::error_code(errno, std::generic_category()));
  errno = 0;
  const bool closed = sndfile->close(file) == 0;
  if (written && !closed && errno != 0) output.noteError(std::error_code(errno, std::generic_category()));
  if (!written || !closed || !output.commit()) {
    error = "cannot write the audio " + path + ": " + output.reason();
    return false;
  }
  return true;
}

bool encodeMixOgg(std::string& ogg, const Mix& mix, const std::vector<SoundRequest>& requests, SoundFiles& files,
                   std::string& error) {
  ogg.clear();
  std::string why;
  const SoundFileFunctions* sndfile = soundFileFunctions(why);
  if (sndfile == nullptr) {
    error = "cannot encode the audio for the report: " + why;
    return false;
  }
  Memory memory{&ogg, 0};
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  SF_INFO info = monoInfo(SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  SNDFILE* file = sndfile->openVirtual(&io, SFM_WRITE, &info, &memory);
  double quality = kReportAudioQuality;
  if (file != nullptr) sndfile->command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  if (file == nullptr) {
    error = std::string("cannot encode the audio for the report: ") + sndfile->errorText(nullptr);
    return false;
  }
  const bool written = writeFrames(*sndfile, file, mix, requests, files);
  if (sndfile->close(file) != 0 || !written) {
    error = "cannot encode the audio for the report";
    return false;
  }
  return true;
}

bool audioAvailable(std::string& why) {
  std::string error;
  if (soundFileFunctions(error) != nullptr && resamplerFunctions(error) != nullptr) return true;
  why = "This kavelsim cannot load its audio libraries (" + error + "): nothing to hear.";
  return false;
}

}  // namespace kavelsim
