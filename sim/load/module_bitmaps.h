// The module's bitmaps as a host takes them, from the module file itself: the bitmap resources of a
// Windows DLL (its PE resource section), or the ".kavel_bitmaps" section of the native build.
// Every offset and length the file gives is checked against the file.
#ifndef KAVELSIM_MODULE_BITMAPS_H
#define KAVELSIM_MODULE_BITMAPS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kavelsim {

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgba;  // four bytes a pixel, rows top down
};

// Resource id -> the bitmap's DIB bytes (its header, palette and pixels, without a file header).
using ModuleBitmaps = std::map<std::uint32_t, std::string>;

// The bitmaps in a PE image or an ELF file; none when the file has neither, with `error`.
std::optional<ModuleBitmaps> readModuleBitmaps(std::string_view file, std::string& error);

// A DIB of 8 bits a pixel with a palette, or of 24 or 32 bits, uncompressed.
std::optional<Picture> decodeBitmap(std::string_view dib, std::string& error);

}  // namespace kavelsim

#endif
