// kavelsim.exe and the panel page are built without libsndfile and libsamplerate: they cannot mix a
// run's audio (the page plays the recordings in the browser). The native kavelsim mixes it for the
// same run (audio_mix.cpp).
#include "sim/outputs/audio/audio_mix.h"

namespace kavelsim {

std::int64_t SoundFiles::length(const std::string&) { return -1; }

const std::vector<float>& SoundFiles::frames(const std::string&) {
  static const std::vector<float> kNone;
  return kNone;
}

bool writeMixWav(const std::string& path, const Mix&, const std::vector<SoundRequest>&, SoundFiles&,
                 std::string& error) {
  error = "cannot write the audio " + path + ": this kavelsim is built without audio (use the native one)";
  return false;
}

bool encodeMixOgg(std::string& ogg, const Mix&, const std::vector<SoundRequest>&, SoundFiles&, std::string&) {
  ogg.clear();
  return true;
}

MixFileFormat mixFileFormat(std::int64_t) { return MixFileFormat::Wav; }

bool audioAvailable(std::string& why) {
  why = "This kavelsim is built without audio; the native kavelsim has it.";
  return false;
}

}  // namespace kavelsim
