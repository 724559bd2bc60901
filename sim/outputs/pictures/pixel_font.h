// A small pixel font for the words kavelsim writes on its pictures (a map's scale, legend and north):
// 5 by 7 pixels a glyph, in the few letters, digits and signs those words take. A character it lacks
// is drawn as a space.
#ifndef KAVELSIM_PIXEL_FONT_H
#define KAVELSIM_PIXEL_FONT_H

#include <array>
#include <cstdint>
#include <string_view>

namespace kavelsim {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Each row's five pixels, the leftmost in bit 4; all rows empty for a character the font lacks.
std::array<std::uint8_t, kGlyphHeight> glyphRows(char c);

// How wide `text` is drawn at `zoom` pixels a font pixel.
inline int textWidth(std::string_view text, int zoom) {
  return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * zoom;
}

}  // namespace kavelsim

#endif
