// What each mouse area of the module's gauges does, in the cockpit's words, by gauge and by the
// area's place among the gauge's child areas (1-based, as the trace's `click` line counts them): the
// panel page's captions and the names its keyboard reaches them by.
#ifndef KAVELSIM_MOUSE_AREA_WORDS_H
#define KAVELSIM_MOUSE_AREA_WORDS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace kavelsim {

struct MouseAreaWords {
  std::string_view gauge;
  std::size_t area;
  std::string_view words;
};

inline constexpr MouseAreaWords kMouseAreaWords[] = {
    {"Tug", 1, "direction lever forward"}, {"Tug", 2, "direction lever neutral"}, {"Tug", 3, "direction lever back"},
    {"Tug", 4, "steering lever left"},     {"Tug", 5, "steering lever centre"},   {"Tug", 6, "steering lever right"},
};

// "tug: direction lever forward"; "Tug: area 7" for an area the table does not know.
std::string mouseAreaCaption(std::string_view gauge, std::size_t area);

}  // namespace kavelsim

#endif
