/*
 * Looks a gauge's mouse area up by gauge name and area number together, and falls back to the
 * number where the table has no such pair.
 */
#include "sim/interface/mouse_area_words.h"

#include <cctype>

namespace kavelsim {

std::string mouseAreaCaption(std::string_view gauge, std::size_t area) {
  std::string name(gauge);
  for (const MouseAreaWords& known : kMouseAreaWords) {
    if (known.gauge != gauge || known.area != area) continue;
    // Only captions of known areas are put in lower case. The cast keeps a negative char from
    // reaching tolower, which is undefined.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ": " + std::string(known.words);
  }
  return name + ": area " + std::to_string(area);
}

}  // namespace kavelsim
