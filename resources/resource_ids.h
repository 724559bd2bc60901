// Bitmap resource ids of the module's pictures; an icon's images are consecutive ids.
#ifndef KAVEL_RESOURCES_RESOURCE_IDS_H
#define KAVEL_RESOURCES_RESOURCE_IDS_H

// Plain macros, kept outside the C++ part, so that a file that is not C++ can use the numbers too.
// Both levers need their three ids in unbroken order.
#define KAVEL_BITMAP_BLACK 8448
#define KAVEL_BITMAP_TUG_PANEL 8449
#define KAVEL_BITMAP_DIRECTION_BACK 8450
#define KAVEL_BITMAP_DIRECTION_NEUTRAL 8451
#define KAVEL_BITMAP_DIRECTION_FORWARD 8452
#define KAVEL_BITMAP_STEERING_LEFT 8453
#define KAVEL_BITMAP_STEERING_CENTRE 8454
#define KAVEL_BITMAP_STEERING_RIGHT 8455

#ifdef __cplusplus
#include <cstdint>
namespace kavel {
// The levers have a constant for their first image alone: kBitmapDirectionLeverBack + 2 is 8452,
// the forward one.
inline constexpr std::uint32_t kBitmapBlack = KAVEL_BITMAP_BLACK;
inline constexpr std::uint32_t kBitmapTugPanel = KAVEL_BITMAP_TUG_PANEL;
inline constexpr std::uint32_t kBitmapDirectionLeverBack = KAVEL_BITMAP_DIRECTION_BACK;
inline constexpr std::uint32_t kBitmapSteeringLeverLeft = KAVEL_BITMAP_STEERING_LEFT;
}  // namespace kavel
#endif

#endif
