// The module's bitmaps in the panel page: the same resources/bitmaps/ files that the DLL carries as
// resources and the native module in its ".kavel_bitmaps" section, linked into the program (the build
// writes linked_bitmaps.cpp from them).
#ifndef KAVELSIM_LINKED_BITMAPS_H
#define KAVELSIM_LINKED_BITMAPS_H

#include <cstddef>
#include <cstdint>

namespace kavelsim {

struct LinkedBitmap {
  std::uint32_t resourceId;
  const unsigned char* file;  // the .bmp file, its file header first
  std::size_t size;
};

extern const LinkedBitmap kLinkedBitmaps[];
extern const std::size_t kLinkedBitmapCount;

}  // namespace kavelsim

#endif
