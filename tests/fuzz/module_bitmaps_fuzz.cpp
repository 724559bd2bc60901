// kavelsim's readers of a module file's bitmaps on whatever bytes a module file holds: the first
// byte chooses the whole file (0: PE or ELF, each bitmap found then decoded) or one bitmap (1).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/load/module_bitmaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  if (data[0] == 1) {
    (void)kavelsim::decodeBitmap(bytes, error);
    return 0;
  }
  if (const auto bitmaps = kavelsim::readModuleBitmaps(bytes, error)) {
    for (const auto& entry : *bitmaps) (void)kavelsim::decodeBitmap(entry.second, error);
  }
  return 0;
}
