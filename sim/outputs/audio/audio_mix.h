// Hearing a run: the recordings the module played, taken from the simulator folder, mixed at the
// scenario's clock by the rules of the two sound channels into one mono track as long as the run.
#ifndef KAVELSIM_AUDIO_MIX_H
#define KAVELSIM_AUDIO_MIX_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/outputs/audio/sound_schedule.h"
#include "sim/outputs/run_history.h"

namespace kavelsim {

inline constexpr std::int64_t kMixFramesPerSecond = 22050;

// The module's recordings, read once each from the simulator folder (the current directory), or else
// from the folder of --sim-root, and brought to the mix's rate and to one channel.
class SoundFiles {
 public:
  explicit SoundFiles(std::optional<std::filesystem::path> also = std::nullopt) : also_(std::move(also)) {}
  // Frames at the mix's rate; -1 when the file is missing or not a sound file libsndfile reads.
  std::int64_t length(const std::string& path);
  const std::vector<float>& frames(const std::string& path);
  // A word for each recording that stands in the folder but is no file to read (a FIFO, a folder).
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::optional<std::filesystem::path> also_;
  std::map<std::string, std::optional<std::vector<float>>> files_;
  std::vector<std::string> notes_;
  const std::optional<std::vector<float>>& load(const std::string& path);
};

// The container of a mix's file: plain WAV, or RF64 (EBU Tech 3306: WAV with 64-bit sizes) where the
// samples pass what WAV's 32-bit sizes count (about 27 hours at the mix's rate).
enum class MixFileFormat { Wav, Rf64 };
MixFileFormat mixFileFormat(std::int64_t frames);

// Writes the mix: as 16-bit PCM WAV (or RF64, mixFileFormat) to a file, chunk by chunk, or as Ogg
// Vorbis into `ogg` (for the report page, where a whole flight must stay small). False with `error`
// when it cannot be written.
bool writeMixWav(const std::string& path, const Mix& mix, const std::vector<SoundRequest>& requests, SoundFiles& files,
                 std::string& error);
bool encodeMixOgg(std::string& ogg, const Mix& mix, const std::vector<SoundRequest>& requests, SoundFiles& files,
                   std::string& error);

// Whether this kavelsim can read and write sound files (its build has them, and their libraries
// load); why not, when it cannot.
bool audioAvailable(std::string& why);

}  // namespace kavelsim

#endif
