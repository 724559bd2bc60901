/*
 * Encodes an RGBA picture as PNG bytes in a string, calling libpng through a table of functions
 * loaded at run time. encodePng stores the table in a file-level pointer, which the write callback
 * needs as well, so it is set before any libpng call. libpng then pulls the rows straight from the
 * picture and hands its output to the callback piece by piece.
 */
#include <csetjmp>

#include "sim/outputs/media_libraries.h"
#include "sim/outputs/pictures/gauge_picture.h"

namespace kavelsim {
namespace {

const PngFunctions* libpng = nullptr;  // loaded before a picture is encoded

// The io pointer is the output string registered with setWrite.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(libpng->ioPointer(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

bool encodePng(const Picture& picture, std::string& out, std::string& error) {
  out.clear();
  libpng = pngFunctions(error);
  if (libpng == nullptr) return false;
  png_structp png = libpng->createWrite(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? libpng->createInfo(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    libpng->destroyWrite(&png, &info);
    error = "libpng could not start";
    return false;
  }
  // Built before the jump point, so an error's jump back finds the vector whole and the return
  // frees it.
  std::vector<png_bytep> rows(picture.height);
  // libpng takes its rows as non-const; it only reads them.
  auto* pixels = reinterpret_cast<png_bytep>(const_cast<char*>(picture.rgba.data()));
  for (std::uint32_t row = 0; row < picture.height; ++row)
    rows[row] = pixels + static_cast<std::size_t>(row) * picture.width * 4;
  // libpng reports its errors by a long jump back here (png_jmpbuf, through the loaded library).
  if (setjmp(*libpng->setLongJump(png, std::longjmp, sizeof(std::jmp_buf)))) {
    libpng->destroyWrite(&png, &info);
    error = "libpng could not encode the picture";
    return false;
  }
  libpng->setWrite(png, &out, appendBytes, flushNothing);
  // Eight bits in each of four channels, which matches the row stride of width * 4 bytes.
  libpng->setHeader(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                    PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  libpng->writeInfo(png, info);
  libpng->writeImage(png, rows.data());
  libpng->writeEnd(png, nullptr);
  libpng->destroyWrite(&png, &info);
  return true;
}

}  // namespace kavelsim
