// libsndfile, libsamplerate and libpng, loaded by the commands that use them when they first need
// them (the audio mix, the report's sounds and pictures, a gauge's picture): a run that makes none of
// these starts without them. Each table holds the functions kavelsim calls, found by name in the
// library of the ABI its headers describe; none, with the reason, when one cannot be found.
#ifndef KAVELSIM_MEDIA_LIBRARIES_H
#define KAVELSIM_MEDIA_LIBRARIES_H

#include <png.h>
#include <samplerate.h>
#include <sndfile.h>

#include <string>

namespace kavelsim {

struct SoundFileFunctions {
  decltype(&sf_open) open = nullptr;
  decltype(&sf_open_fd) openDescriptor = nullptr;
  decltype(&sf_open_virtual) openVirtual = nullptr;
  decltype(&sf_readf_float) readFrames = nullptr;
  decltype(&sf_writef_float) writeFrames = nullptr;
  decltype(&sf_command) command = nullptr;
  decltype(&sf_strerror) errorText = nullptr;
  decltype(&sf_close) close = nullptr;
};

struct ResamplerFunctions {
  decltype(&src_simple) simple = nullptr;
};

struct PngFunctions {
  decltype(&png_create_write_struct) createWrite = nullptr;
  decltype(&png_create_info_struct) createInfo = nullptr;
  decltype(&png_destroy_write_struct) destroyWrite = nullptr;
  decltype(&png_set_longjmp_fn) setLongJump = nullptr;
  decltype(&png_set_write_fn) setWrite = nullptr;
  decltype(&png_get_io_ptr) ioPointer = nullptr;
  decltype(&png_set_IHDR) setHeader = nullptr;
  decltype(&png_write_info) writeInfo = nullptr;
  decltype(&png_write_image) writeImage = nullptr;
  decltype(&png_write_end) writeEnd = nullptr;
};

// Loaded at the first call, then kept; null, with the reason in `error`, when it cannot be loaded.
const SoundFileFunctions* soundFileFunctions(std::string& error);
const ResamplerFunctions* resamplerFunctions(std::string& error);
const PngFunctions* pngFunctions(std::string& error);

}  // namespace kavelsim

#endif
