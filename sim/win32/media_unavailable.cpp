// kavelsim.exe is built without libsndfile and libsamplerate: it cannot hear a run. The native
// kavelsim makes the same run's audio.
#include "sim/audio_mix.h"

namespace kavelsim {

std::int64_t SoundFiles::length(const std::string&) { return -1; }

const std::vector<float>& SoundFiles::frames(const std::string&) {
  static const std::vector<float> kNone;
  return kNone;
}

bool writeMixWav(const std::string& path, const Mix&, const std::vector<SoundRequest>&, SoundFiles&, std::string& error) {
  error = "cannot write the audio " + path + ": this kavelsim is built without audio (use the native one)";
  return false;
}

bool encodeMixFlac(std::string& flac, const Mix&, const std::vector<SoundRequest>&, SoundFiles&, std::string&) {
  flac.clear();
  return true;
}

bool audioAvailable() { return false; }

}  // namespace kavelsim
