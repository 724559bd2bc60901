/*
 * Paints a gauge by pasting the bitmaps of its element tree over a copy of the root image, which
 * also sets the picture's size. drawGauge decodes the root and then walks the tree depth first, so
 * a later element covers an earlier one. The walk numbers the icons as it meets them, and that
 * number picks the image from the list imagesAt builds out of a run's changes. A bitmap that is
 * missing or cannot be decoded ends the drawing with `error` and no picture.
 */
#include "sim/outputs/pictures/gauge_picture.h"

#include <map>

namespace kavelsim {
namespace {

// An element tree deeper or larger than this is malformed; the drawing stops there.
constexpr int kDeepestElement = 64;
// Also the highest icon number imagesAt accepts, which bounds how far a recorded number can grow
// its list.
constexpr int kMostElements = 4096;
constexpr int kMostChildren = 4096;

struct Canvas {
  Picture& picture;
  const ModuleBitmaps& bitmaps;
  const std::vector<std::uint32_t>& shown;
  // Map nodes stay where they are, so pointers from bitmap() hold while more images are decoded.
  std::map<std::uint32_t, Picture> decoded;
  std::string& error;
  std::uint32_t iconIndex = 0;
  int visited = 0;

  const Picture* bitmap(std::uint32_t id) {
    const auto done = decoded.find(id);
    if (done != decoded.end()) return &done->second;
    const auto found = bitmaps.find(id);
    if (found == bitmaps.end()) {
      error = "the module has no bitmap " + std::to_string(id);
      return nullptr;
    }
    std::optional<Picture> image = decodeBitmap(found->second, error);
    if (!image) {
      error = "bitmap " + std::to_string(id) + ": " + error;
      return nullptr;
    }
    return &decoded.emplace(id, std::move(*image)).first->second;
  }

  void paste(const Picture& image, std::int64_t left, std::int64_t top, bool transparentBlack) {
    for (std::uint32_t row = 0; row < image.height; ++row) {
      const std::int64_t y = top + row;
      if (y < 0 || y >= picture.height) continue;
      for (std::uint32_t column = 0; column < image.width; ++column) {
        const std::int64_t x = left + column;
        if (x < 0 || x >= picture.width) continue;
        const char* from = image.rgba.data() + (static_cast<std::size_t>(row) * image.width + column) * 4;
        if (transparentBlack && from[0] == 0 && from[1] == 0 && from[2] == 0) continue;
        const auto at = static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x);
        char* to = picture.rgba.data() + at * 4;
        for (int i = 0; i < 4; ++i) to[i] = from[i];
      }
    }
  }

  // Root first, then each child with its own children before the next sibling, as icons are numbered.
  bool draw(const ElementHeader* element, int depth, bool root) {
    // True here means nothing more to draw, not a failure: the picture so far is kept.
    if (element == nullptr || depth > kDeepestElement || ++visited > kMostElements) return true;
    std::uint32_t id = element->resourceId;
    if (element->kind == KAVEL_ELEMENT_ICON) {
      const auto* icon = reinterpret_cast<const IconElement*>(element);
      // Counted before the image is chosen and before the children, since a skipped count would
      // shift the images of later icons.
      const std::uint32_t index = iconIndex++;
      const std::uint32_t image = index < shown.size() ? shown[index] : 0;
      // An icon's images have consecutive ids: resource 200 showing image 2 uses bitmap 202. An
      // image past the count falls back to the first.
      if (icon->imageCount > 0 && image < icon->imageCount) id += image;
    }
    // drawGauge has already copied the root in as background. Places are picture coordinates; a
    // parent's place is not added.
    if (!root) {
      const Picture* image = bitmap(id);
      if (image == nullptr) return false;
      paste(*image, element->x, element->y, true);
    }
    if (element->children == nullptr) return true;
    for (int i = 0; i < kMostChildren && element->children[i] != nullptr; ++i)
      if (!draw(element->children[i], depth + 1, false)) return false;
    return true;
  }
};

}  // namespace

std::optional<Picture> drawGauge(const GaugeHeader& gauge, const ModuleBitmaps& bitmaps,
                                 const std::vector<std::uint32_t>& shown, std::string& error) {
  const ElementHeader* root = gauge.elementList != nullptr ? gauge.elementList[0] : nullptr;
  if (root == nullptr) {
    error = "the gauge has no elements";
    return std::nullopt;
  }
  Picture picture;
  Canvas canvas{picture, bitmaps, shown, {}, error};
  const Picture* face = canvas.bitmap(root->resourceId);
  if (face == nullptr) return std::nullopt;
  picture.width = face->width;
  picture.height = face->height;
  picture.rgba = face->rgba;
  if (!canvas.draw(root, 0, true)) return std::nullopt;
  return picture;
}

std::vector<std::uint32_t> imagesAt(const std::vector<ImageChange>& changes, const std::string& gauge,
                                    std::int64_t tick) {
  std::vector<std::uint32_t> shown;
  for (const ImageChange& change : changes) {
    // Relies on changes being in tick order.
    if (change.tick > tick) break;
    if (change.gauge != gauge || change.icon == 0 || change.icon > static_cast<std::uint32_t>(kMostElements)) continue;
    if (shown.size() < change.icon) shown.resize(change.icon, 0);
    // Icons count from 1. A change for icon 3 alone gives three entries, the first two 0; a later
    // change overwrites an earlier one.
    shown[change.icon - 1] = change.image;
  }
  return shown;
}

}  // namespace kavelsim
