// The module's bitmaps as a host takes them from the module file: the native module's section, the
// Windows DLL's resources (when the Windows build is there), and files that lie about their sizes.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "sim/load/module_bitmaps.h"
#include "sim/os/file_io.h"

namespace kavelsim {
namespace {

struct Size {
  std::uint32_t id;
  std::uint32_t width;
  std::uint32_t height;
};
constexpr Size kSizes[] = {{8448, 5, 5},   {8449, 160, 90}, {8450, 28, 60}, {8451, 28, 60},
                           {8452, 28, 60}, {8453, 66, 24},  {8454, 66, 24}, {8455, 66, 24}};

ModuleBitmaps bitmapsOf(const std::string& path) {
  const std::optional<std::string> file = readWholeFile(path);
  EXPECT_TRUE(file) << path;
  std::string error;
  std::optional<ModuleBitmaps> bitmaps = file ? readModuleBitmaps(*file, error) : std::nullopt;
  EXPECT_TRUE(bitmaps) << path << ": " << error;
  return bitmaps.value_or(ModuleBitmaps{});
}

TEST(ModuleBitmaps, TheNativeModuleCarriesTheEightBitmaps) {
  const ModuleBitmaps bitmaps = bitmapsOf(KAVELSIM_REAL_MODULE);
  ASSERT_EQ(bitmaps.size(), 8u);
  for (const Size& size : kSizes) {
    ASSERT_EQ(bitmaps.count(size.id), 1u) << size.id;
    std::string error;
    const std::optional<Picture> picture = decodeBitmap(bitmaps.at(size.id), error);
    ASSERT_TRUE(picture) << size.id << ": " << error;
    EXPECT_EQ(picture->width, size.width) << size.id;
    EXPECT_EQ(picture->height, size.height) << size.id;
  }
  std::string error;
  const Picture black = *decodeBitmap(bitmaps.at(8448), error);
  for (std::size_t i = 0; i < black.rgba.size(); i += 4) EXPECT_EQ(black.rgba.substr(i, 3), std::string(3, '\0'));
}

// Run by the Windows suite with the cross-built DLL (the native suites leave it out).
TEST(ModuleBitmaps, TheWindowsDllCarriesTheSameBitmaps) {
  const char* dll = std::getenv("KAVEL_WINDOWS_MODULE");
  if (dll == nullptr) GTEST_SKIP() << "KAVEL_WINDOWS_MODULE names no Windows build of the module";
  EXPECT_EQ(bitmapsOf(dll), bitmapsOf(KAVELSIM_REAL_MODULE));
}

// Cut short anywhere, or with a header field turned to nonsense, a module file gives an error or
// what it still holds, and is never read past its end (the sanitizer build checks that).
TEST(ModuleBitmaps, ABrokenModuleFileIsAnErrorNotACrash) {
  std::vector<std::string> files{*readWholeFile(KAVELSIM_REAL_MODULE)};
  if (const char* dll = std::getenv("KAVEL_WINDOWS_MODULE")) files.push_back(*readWholeFile(dll));
  for (const std::string& whole : files) {
    for (std::size_t length = 0; length < whole.size(); length += 97) {
      std::string error;
      (void)readModuleBitmaps(std::string_view(whole).substr(0, length), error);
    }
    for (std::size_t at = 0; at < 1024 && at < whole.size(); at += 3) {
      std::string broken = whole;
      broken[at] = static_cast<char>(0xFF);
      std::string error;
      if (auto bitmaps = readModuleBitmaps(broken, error)) {
        for (const auto& [id, dib] : *bitmaps) (void)decodeBitmap(dib, error);
      }
    }
  }
  std::string error;
  EXPECT_FALSE(readModuleBitmaps("not a module", error));
  EXPECT_EQ(error, "the module file is neither a PE nor an ELF file");
}

std::string dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t colours,
                std::size_t pixelBytes) {
  std::string bytes(40, '\0');
  const auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  put(0, 40, 4);
  put(4, static_cast<std::uint32_t>(width), 4);
  put(8, static_cast<std::uint32_t>(height), 4);
  put(12, 1, 2);
  put(14, bits, 2);
  put(32, colours, 4);
  bytes.append(4 * static_cast<std::size_t>(colours), '\x40');
  bytes.append(pixelBytes, '\x07');  // palette index 7: past a short palette
  return bytes;
}

TEST(ModuleBitmaps, BitmapsThatLieAboutTheirSize) {
  struct Case {
    const char* name;
    std::string bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"a short header", std::string(20, '\0'), false},
      {"no width", dib(0, 4, 8, 2, 16), false},
      {"too tall", dib(4, 100000, 8, 2, 16), false},
      {"the tallest negative height", dib(4, static_cast<std::int32_t>(0x80000000u), 8, 2, 16), false},
      {"four bits a pixel", dib(4, 4, 4, 2, 16), false},
      {"pixels past the end", dib(4, 4, 8, 2, 15), false},
      {"rows padded to four bytes", dib(3, 2, 8, 2, 8), true},
      {"an index past the palette", dib(4, 4, 8, 2, 16), true},
      {"top down", dib(4, -4, 8, 2, 16), true},
      {"24 bits", dib(2, 2, 24, 0, 16), true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(decodeBitmap(c.bytes, error).has_value(), c.decodes) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace kavelsim
