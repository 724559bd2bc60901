// kavelsim's readers of a module file's bitmaps on whatever bytes a module file holds. The first byte
// chooses what the rest is:
//   0: a whole module file (PE or ELF): each bitmap found is decoded and checked as in 1;
//   1: one bitmap (a DIB): decoded, and checked against an independent reading of the format below;
//   2: one bitmap put into a native module's ".kavel_bitmaps" section of an ELF file made here: the
//      file reader must hand back exactly those bytes, under their id.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/load/module_bitmaps.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kavel::fuzz::require;

// --- The format as the bitmap documentation describes it, read field by field --------------------

// BITMAPINFOHEADER: the fields the decoder takes, at their offsets.
struct InfoHeader {
  std::uint32_t size;
  std::int32_t width;
  std::int32_t height;  // negative: the rows run top down
  std::uint16_t bitCount;
  std::uint32_t compression;
  std::uint32_t coloursUsed;  // 0: all that the bit count allows
};

// What a host accepts: a side of at most 8192 pixels and at most 16 Mi pixels in all.
constexpr std::int64_t kLargestSide = 8192;
constexpr std::int64_t kMostPixels = std::int64_t{16} * 1024 * 1024;
constexpr std::size_t kInfoHeaderSize = 40;

std::uint32_t little(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

std::optional<InfoHeader> infoHeader(std::string_view dib) {
  if (dib.size() < kInfoHeaderSize) return std::nullopt;
  InfoHeader header{};
  header.size = little(dib, 0, 4);
  header.width = static_cast<std::int32_t>(little(dib, 4, 4));
  header.height = static_cast<std::int32_t>(little(dib, 8, 4));
  header.bitCount = static_cast<std::uint16_t>(little(dib, 14, 2));
  header.compression = little(dib, 16, 4);
  header.coloursUsed = little(dib, 32, 4);
  return header;
}

// The picture a DIB shows (top row first, RGBA, opaque), or none when a host would refuse it. A pixel
// of 8 bits that names a colour past the palette shows its first colour.
std::optional<kavelsim::Picture> independentReading(std::string_view dib) {
  const std::optional<InfoHeader> header = infoHeader(dib);
  if (!header || header->size < kInfoHeaderSize || header->compression != 0) return std::nullopt;
  if (header->bitCount != 8 && header->bitCount != 24 && header->bitCount != 32) return std::nullopt;
  const std::int64_t width = header->width;
  const std::int64_t height = header->height < 0 ? -std::int64_t{header->height} : std::int64_t{header->height};
  if (width < 1 || width > kLargestSide || height < 1 || height > kLargestSide || width * height > kMostPixels)
    return std::nullopt;
  const std::int64_t paletteColours =
      header->bitCount == 8 ? (header->coloursUsed == 0 || header->coloursUsed > 256 ? 256 : header->coloursUsed) : 0;
  const std::int64_t paletteAt = header->size;
  const std::int64_t pixelsAt = paletteAt + 4 * paletteColours;
  const std::int64_t rowBytes = (width * header->bitCount + 31) / 32 * 4;  // rows are padded to 32 bits
  if (pixelsAt + rowBytes * height > static_cast<std::int64_t>(dib.size())) return std::nullopt;

  const auto byteAt = [&](std::int64_t at) { return static_cast<char>(dib[static_cast<std::size_t>(at)]); };
  kavelsim::Picture picture;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t storedRow = header->height < 0 ? y : height - 1 - y;
    for (std::int64_t x = 0; x < width; ++x) {
      std::int64_t blueAt = 0;  // a colour is stored blue, green, red
      if (header->bitCount == 8) {
        const std::int64_t index = static_cast<unsigned char>(byteAt(pixelsAt + storedRow * rowBytes + x));
        blueAt = paletteAt + 4 * (index < paletteColours ? index : 0);
      } else {
        blueAt = pixelsAt + storedRow * rowBytes + x * (header->bitCount / 8);
      }
      picture.rgba += byteAt(blueAt + 2);
      picture.rgba += byteAt(blueAt + 1);
      picture.rgba += byteAt(blueAt);
      picture.rgba += static_cast<char>(0xFF);
    }
  }
  return picture;
}

void checkDecoded(std::string_view dib) {
  std::string error;
  const std::optional<kavelsim::Picture> decoded = kavelsim::decodeBitmap(dib, error);
  const std::optional<kavelsim::Picture> expected = independentReading(dib);
  require(decoded.has_value() == expected.has_value(), "a bitmap is decoded exactly when the format allows it");
  if (!decoded) {
    require(!error.empty(), "a refused bitmap says why");
    return;
  }
  require(decoded->width == expected->width && decoded->height == expected->height, "the decoded size is the header's");
  require(decoded->rgba == expected->rgba, "every decoded pixel is the one the format gives");
}

// --- A native module file made around one bitmap --------------------------------------------------

void put(std::string& out, std::size_t at, std::uint64_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
}

// An ELF64 file of three sections (none, the names, ".kavel_bitmaps") whose bitmap section holds
// "KVBM", a count of one, then the id, the length and the bitmap with its 14-byte "BM" file header.
std::string elfWith(std::uint32_t id, std::string_view dib) {
  constexpr std::size_t kHeader = 64;
  constexpr std::size_t kSectionHeader = 64;
  const std::string names = std::string("\0.shstrtab\0.kavel_bitmaps\0", 26);
  std::string bitmap = "BM" + std::string(12, '\0') + std::string(dib);
  std::string blob = "KVBM" + std::string(12, '\0') + bitmap;
  put(blob, 4, 1, 4);
  put(blob, 8, id, 4);
  put(blob, 12, bitmap.size(), 4);
  const std::size_t namesAt = kHeader;
  const std::size_t blobAt = namesAt + names.size();
  const std::size_t tableAt = blobAt + blob.size();
  std::string file(tableAt + 3 * kSectionHeader, '\0');
  file.replace(0, 4, "\x7f" "ELF");
  file[4] = 2;  // 64-bit
  file[5] = 1;  // little-endian
  put(file, 0x28, tableAt, 8);
  put(file, 0x3A, kSectionHeader, 2);
  put(file, 0x3C, 3, 2);
  put(file, 0x3E, 1, 2);  // the names are section 1
  file.replace(namesAt, names.size(), names);
  file.replace(blobAt, blob.size(), blob);
  const auto section = [&](std::size_t index, std::uint32_t name, std::size_t offset, std::size_t size) {
    const std::size_t header = tableAt + index * kSectionHeader;
    put(file, header, name, 4);
    put(file, header + 0x18, offset, 8);
    put(file, header + 0x20, size, 8);
  };
  section(1, 1, namesAt, names.size());
  section(2, 11, blobAt, blob.size());
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  switch (data[0]) {
    case 1: checkDecoded(bytes); break;
    case 2: {
      const std::uint32_t id = 8448 + static_cast<std::uint32_t>(size % 8);
      const std::optional<kavelsim::ModuleBitmaps> read = kavelsim::readModuleBitmaps(elfWith(id, bytes), error);
      require(read && read->size() == 1 && read->count(id) == 1 && read->at(id) == bytes,
              "a native module's bitmap reads back as it was put in");
      break;
    }
    default:
      if (const auto bitmaps = kavelsim::readModuleBitmaps(bytes, error)) {
        for (const auto& entry : *bitmaps) checkDecoded(entry.second);
      } else {
        require(!error.empty(), "a module file without bitmaps says why");
      }
      break;
  }
  return 0;
}
