/*
 * Walks the mouse-area list once, keeping a stack of the parents open at each point, and tests
 * every child it reaches against its own box and that stack.
 */
#include "sim/load/panel_rules.h"

#include <vector>

#include "module/numeric.h"

namespace kavelsim {
namespace {

// Needed because holds() finds no point in a box of zeros: x >= 0 and x < 0 cannot both be true.
bool isWholeGauge(const MouseArea& area) {
  return area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0;
}

bool holds(const MouseArea& area, std::int32_t x, std::int32_t y) {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

}  // namespace

MouseHit hitTest(const MouseArea* areas, std::int32_t x, std::int32_t y) {
  if (areas == nullptr) return {};
  std::vector<const MouseArea*> parents;
  std::uint32_t childIndex = 0;
  for (int i = 0; i < kMostMouseAreas; ++i) {
    const MouseArea& area = areas[i];
    if (area.kind == KAVEL_MOUSE_LIST_END) break;
    if (area.kind == KAVEL_MOUSE_PARENT) {
      parents.push_back(&area);
    } else if (area.kind == KAVEL_MOUSE_PARENT_END) {
      if (!parents.empty()) parents.pop_back();
    } else if (area.kind == KAVEL_MOUSE_CHILD) {
      // Counted before the test, so children that miss still take a number.
      ++childIndex;
      bool inside = holds(area, x, y);
      for (const MouseArea* parent : parents) inside = inside && (isWholeGauge(*parent) || holds(*parent, x, y));
      if (inside) return MouseHit{childIndex, &area};
    }
  }
  return {};
}

}  // namespace kavelsim
