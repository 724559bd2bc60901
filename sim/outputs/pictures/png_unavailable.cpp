// kavelsim.exe and the panel page are built without libpng: they cannot write a gauge's PNG (the page
// draws in the browser). The native kavelsim writes it for the same run (png_file.cpp).
#include "sim/outputs/pictures/gauge_picture.h"

namespace kavelsim {

bool encodePng(const Picture&, std::string& png, std::string& error) {
  png.clear();
  error = "this kavelsim is built without libpng (use the native one)";
  return false;
}

}  // namespace kavelsim
