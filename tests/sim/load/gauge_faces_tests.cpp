// kavelsim's table of the module's bitmap sizes is the size of each committed bitmap.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "sim/load/gauge_faces.h"

namespace kavelsim {
namespace {

std::int32_t littleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(value);
}

TEST(GaugeFaces, SizesAreThoseOfTheBitmapFiles) {
  const char* const names[] = {"8448_black",           "8449_tug_panel",        "8450_direction_back",
                               "8451_direction_neutral", "8452_direction_forward", "8453_steering_left",
                               "8454_steering_centre", "8455_steering_right"};
  ASSERT_EQ(std::size(names), std::size(kModuleBitmaps));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    std::ifstream file(std::string(KAVELSIM_BITMAP_DIR) + "/" + names[i] + ".bmp", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 26u) << names[i];
    EXPECT_EQ(std::to_string(kModuleBitmaps[i].resourceId), std::string(names[i]).substr(0, 4));
    EXPECT_EQ(kModuleBitmaps[i].width, littleEndian32(bytes, 18)) << names[i];
    // A bottom-up bitmap stores its height as a positive number, a top-down one as a negative.
    const std::int32_t height = littleEndian32(bytes, 22);
    EXPECT_EQ(kModuleBitmaps[i].height, height < 0 ? -height : height) << names[i];
  }
}

}  // namespace
}  // namespace kavelsim
