/*
 * Encodes an RGBA picture as PNG bytes in a string, calling a directly linked libpng. encodePng
 * sets up the write structures and an error return, then sends header, rows and end in the order
 * the format needs, while a callback collects the output. The picture must hold width * height * 4
 * bytes, because the rows point into it without a copy.
 */
#include <png.h>

#include "sim/outputs/gauge_picture.h"

namespace kavelsim {
namespace {

// Called by libpng with each finished piece of the file; the pieces are joined in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Given in place of libpng's default flush, which expects a FILE; a string needs none.
void flushNothing(png_structp) {}

}  // namespace

bool encodePng(const Picture& picture, std::string& out, std::string& error) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // Accepts null for either structure, so one call serves both failures.
    png_destroy_write_struct(&png, &info);
    error = "libpng could not start";
    return false;
  }
  std::vector<png_bytep> rows(picture.height);
  // libpng takes its rows as non-const; it only reads them.
  auto* pixels = reinterpret_cast<png_bytep>(const_cast<char*>(picture.rgba.data()));
  for (std::uint32_t row = 0; row < picture.height; ++row)
    rows[row] = pixels + static_cast<std::size_t>(row) * picture.width * 4;
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    // Reached from an error in the calls below. Bytes already appended stay in `out`, so only a
    // true result means a complete file.
    png_destroy_write_struct(&png, &info);
    error = "libpng could not encode the picture";
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace kavelsim
