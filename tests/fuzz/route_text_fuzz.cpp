// The route-file scans of the platform on whatever bytes a route file holds: the anchor line, then
// rows of six numbers until one does not scan whole, as the tug reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

// Written in lower case, opened in upper case: the case-insensitive resolver finds it.
constexpr char kWrittenName[] = "route.dat";
constexpr char kOpenedName[] = "ROUTE.DAT";
constexpr int kRowFields = 6;
constexpr int kAnchorFields = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string written = kavel::fuzz::scratchFile(kWrittenName);
  static const std::string opened = kavel::fuzz::scratchFile(kOpenedName);
  kavel::fuzz::writeScratchFile(written, std::string_view(reinterpret_cast<const char*>(data), size));
  kavel::platform::TextFile* file = kavel::platform::textOpen(opened.c_str());
  kavel::fuzz::require(file != nullptr, "the route file opens");

  float latitude = 0.0f;
  float longitude = 0.0f;
  int length = 0;
  const int anchor = kavel::platform::textScanAnchor(file, &latitude, &longitude, &length);
  kavel::fuzz::require(anchor <= kAnchorFields, "the anchor scan assigns at most its three numbers");

  // Every whole row consumes at least one byte per number, so the rows end within the file.
  float row[kRowFields] = {};
  std::size_t rows = 0;
  while (kavel::platform::textScanRow(file, row) == kRowFields) {
    ++rows;
    kavel::fuzz::require(rows <= size, "the rows end with the file");
  }
  kavel::platform::textClose(file);
  return 0;
}
