// How the host turns what the module hands it into pictures and hits: the image an icon's result
// selects, and the mouse area a click lands in.
#ifndef KAVELSIM_PANEL_RULES_H
#define KAVELSIM_PANEL_RULES_H

#include <cstdint>

#include "module/gauge_abi.h"
#include "module/numeric.h"

namespace kavelsim {

// The result truncated toward zero and clamped to the icon's images; NaN selects the first. Inline:
// the host asks it for every icon of every tick.
inline std::uint32_t selectImage(double result, std::uint32_t imageCount) {
  if (imageCount == 0) return 0;
  const std::int64_t index = kavel::truncateToInt64(result);  // NaN gives 0
  if (index < 0) return 0;
  if (index >= static_cast<std::int64_t>(imageCount)) return imageCount - 1;
  return static_cast<std::uint32_t>(index);
}

// The longest mouse-area list the host reads: a list that never ends stops here.
inline constexpr int kMostMouseAreas = 4096;

struct MouseHit {
  std::uint32_t area = 0;  // 1-based among the child areas, 0 when no child area holds the point
  const MouseArea* record = nullptr;
};

// The first child area (in list order) whose box holds the point, left and top inclusive, right and
// bottom exclusive, inside every parent area that encloses it (a parent box of zeros is the whole
// gauge). A null list hits nothing.
MouseHit hitTest(const MouseArea* areas, std::int32_t x, std::int32_t y);

}  // namespace kavelsim

#endif
