// The size in pixels of each of the module's bitmaps, by resource id: a gauge's face is its root
// image, and a click outside it lands on no part of the gauge. kavelsim loads the module as a binary
// and reads no resources, so the sizes stand here (a test compares them with resources/bitmaps/).
#ifndef KAVELSIM_GAUGE_FACES_H
#define KAVELSIM_GAUGE_FACES_H

#include <cstdint>
#include <optional>

namespace kavelsim {

struct BitmapSize {
  std::uint32_t resourceId;
  std::int32_t width;
  std::int32_t height;
};

inline constexpr BitmapSize kModuleBitmaps[] = {
    {8448, 5, 5},   {8449, 160, 90}, {8450, 28, 60}, {8451, 28, 60},
    {8452, 28, 60}, {8453, 66, 24},  {8454, 66, 24}, {8455, 66, 24},
};

inline std::optional<BitmapSize> bitmapSize(std::uint32_t resourceId) {
  for (const BitmapSize& size : kModuleBitmaps)
    if (size.resourceId == resourceId) return size;
  return std::nullopt;
}

}  // namespace kavelsim

#endif
