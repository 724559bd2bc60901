/*
 * Loads shared libraries at run time and hands out tables of their functions. Each public getter
 * keeps one static Library, whose get() opens the library once, lets a fill function look up the
 * names, and remembers either the table or the reason for failure. Later calls repeat that outcome
 * without another attempt. The handle is never closed, so the function pointers stay valid for as
 * long as the process runs.
 */
#include "sim/outputs/media_libraries.h"

#include <dlfcn.h>

namespace kavelsim {
namespace {

// The libraries of the ABIs the headers describe.
constexpr char kSoundFileLibrary[] = "libsndfile.so.1";
constexpr char kResamplerLibrary[] = "libsamplerate.so.0";
constexpr char kPngLibrary[] = "libpng16.so.16";

// One library and the functions of its table, each found by its name.
template <typename Table>
class Library {
 public:
  using Fill = bool (*)(void* handle, Table& table, std::string& missing);
  Library(const char* name, Fill fill) : name_(name), fill_(fill) {}

  // Writes `error` only on failure; on success the caller's string is left as it was. The pointer
  // leads into this object, so the caller doesn't own it.
  const Table* get(std::string& error) {
    if (!tried_) {
      tried_ = true;
      // Clears an older error, so that the text read below belongs to this dlopen.
      dlerror();
      // RTLD_NOW resolves the library's own symbols here, so an unmet one is reported as a load
      // failure and not met in a later call. RTLD_LOCAL keeps its symbols from serving libraries
      // loaded afterwards.
      void* handle = dlopen(name_, RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr) {
        const char* reason = dlerror();
        error_ = std::string(name_) + " cannot be loaded: " + (reason != nullptr ? reason : "not found");
      } else if (std::string missing; !fill_(handle, table_, missing)) {
        error_ = std::string(name_) + " has no " + missing;
      } else {
        loaded_ = true;
      }
    }
    if (!loaded_) error = error_;
    return loaded_ ? &table_ : nullptr;
  }

 private:
  // Not copied: the text must outlive this object, as the constants above do.
  const char* name_;
  Fill fill_;
  // May be partly filled after a failed fill; get() then returns null, so no caller sees it.
  Table table_;
  bool tried_ = false;
  bool loaded_ = false;
  std::string error_;
};

template <typename Function>
bool find(void* handle, Function& function, const char* name, std::string& missing) {
  // The type comes from the table's field, but the name is only a string: the compiler can't tell
  // when the two don't match.
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

bool fillSoundFile(void* handle, SoundFileFunctions& table, std::string& missing) {
  bool all = find(handle, table.open, "sf_open", missing);
  // find stands left of && so that it runs even after a miss; `missing` keeps the first name that
  // failed.
  all = find(handle, table.openDescriptor, "sf_open_fd", missing) && all;
  all = find(handle, table.openVirtual, "sf_open_virtual", missing) && all;
  all = find(handle, table.readFrames, "sf_readf_float", missing) && all;
  all = find(handle, table.writeFrames, "sf_writef_float", missing) && all;
  all = find(handle, table.command, "sf_command", missing) && all;
  all = find(handle, table.errorText, "sf_strerror", missing) && all;
  return find(handle, table.close, "sf_close", missing) && all;
}

bool fillResampler(void* handle, ResamplerFunctions& table, std::string& missing) {
  return find(handle, table.simple, "src_simple", missing);
}

bool fillPng(void* handle, PngFunctions& table, std::string& missing) {
  bool all = find(handle, table.createWrite, "png_create_write_struct", missing);
  all = find(handle, table.createInfo, "png_create_info_struct", missing) && all;
  all = find(handle, table.destroyWrite, "png_destroy_write_struct", missing) && all;
  // libpng's png_jmpbuf macro calls this function by name, so code using the table must go through
  // this entry instead.
  all = find(handle, table.setLongJump, "png_set_longjmp_fn", missing) && all;
  all = find(handle, table.setWrite, "png_set_write_fn", missing) && all;
  all = find(handle, table.ioPointer, "png_get_io_ptr", missing) && all;
  all = find(handle, table.setHeader, "png_set_IHDR", missing) && all;
  all = find(handle, table.writeInfo, "png_write_info", missing) && all;
  all = find(handle, table.writeImage, "png_write_image", missing) && all;
  return find(handle, table.writeEnd, "png_write_end", missing) && all;
}

}  // namespace

const SoundFileFunctions* soundFileFunctions(std::string& error) {
  static Library<SoundFileFunctions> library(kSoundFileLibrary, fillSoundFile);
  return library.get(error);
}

const ResamplerFunctions* resamplerFunctions(std::string& error) {
  static Library<ResamplerFunctions> library(kResamplerLibrary, fillResampler);
  return library.get(error);
}

const PngFunctions* pngFunctions(std::string& error) {
  static Library<PngFunctions> library(kPngLibrary, fillPng);
  return library.get(error);
}

}  // namespace kavelsim
