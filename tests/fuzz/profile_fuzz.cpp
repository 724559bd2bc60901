// The portable profile reader and writer on whatever bytes a profile file holds: reads through
// buffers of every small size never run past them and keep as much of the value as fits; a write
// changes only the value it replaces (or adds its one line), keeps every other byte of the file,
// reads back as written, and leaves every other key reading as before.
//
// Input: five bytes choosing the section, key, value, buffer size and a second key, then the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/portable/ascii_case.h"
#include "platform/portable/profile_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using kavel::fuzz::require;

// Names and values as the cockpit writes them: none breaks a line, none starts with a blank,
// a bracket, a semicolon or a quote, so each reads back as written.
constexpr const char* kSections[] = {"Panel", "PANEL", "Crew", "a b", "New"};
constexpr const char* kKeys[] = {"ARK1_L", "ark1_l", "Time", "K", "x y"};
constexpr const char* kValues[] = {"375", "", "-2147483648", "a b", "=", "[x]", ";c", "\"q"};
constexpr std::size_t kSectionCount = std::size(kSections);
constexpr std::size_t kKeyCount = std::size(kKeys);
constexpr std::size_t kValueCount = std::size(kValues);
constexpr std::size_t kParameterBytes = 5;
constexpr std::size_t kLargestSmallBuffer = 16;
constexpr char kFileName[] = "Fuzz.ini";
constexpr char kDefault[] = "dflt";
// Longer inputs are skipped, so that a buffer of twice that holds any value the file can give.
constexpr std::size_t kLongestInput = 4096;
constexpr std::size_t kWholeValueBuffer = 2 * kLongestInput;

const char* profilePath() {
  static const std::string path = kavel::fuzz::scratchFile(kFileName);
  return path.c_str();
}

// What a reader must get for [section] key: the unquoted value, or the default.
std::string expectedValue(std::string_view file, const char* section, const char* key) {
  const kavel::portable::ProfileEntry entry = kavel::portable::findProfileEntry(file, section, key);
  require(!entry.keyFound || (entry.valueBegin <= entry.valueEnd && entry.valueEnd <= file.size()),
          "the value lies inside the file");
  if (!entry.keyFound) return kDefault;
  return std::string(kavel::portable::unquoted(file.substr(entry.valueBegin, entry.valueEnd - entry.valueBegin)));
}

// A read into a buffer of exactly `size` bytes: terminated inside it, holding the longest prefix of
// the value that fits. AddressSanitizer sees any byte touched past it.
void checkRead(const char* section, const char* key, std::string_view expected, std::size_t size) {
  const auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), 0x7F, size);
  kavel::platform::profileRead(section, key, kDefault, buffer.get(), static_cast<std::uint32_t>(size), profilePath());
  if (size == 0) return;
  const std::size_t kept = std::min(expected.size(), size - 1);
  require(buffer[kept] == '\0', "a read is terminated right after what it kept");
  require(std::memcmp(buffer.get(), expected.data(), kept) == 0, "a read keeps the value's first bytes");
}

std::string readWhole(const char* section, const char* key) {
  const auto buffer = std::make_unique<char[]>(kWholeValueBuffer);
  kavel::platform::profileRead(section, key, kDefault, buffer.get(), kWholeValueBuffer, profilePath());
  return std::string(buffer.get());
}

// Where a write of [section] key may change the file: [from, to) of the old bytes is replaced, every
// byte before and after stays.
struct Change {
  std::size_t from;
  std::size_t to;
};

Change changeOf(std::string_view file, const char* section, const char* key) {
  const kavel::portable::ProfileEntry entry = kavel::portable::findProfileEntry(file, section, key);
  if (entry.keyFound) return {entry.valueBegin, entry.valueEnd};
  if (entry.sectionFound) return {entry.insertAt, entry.insertAt};
  return {file.size(), file.size()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kParameterBytes || size > kLongestInput) return 0;
  const char* section = kSections[data[0] % kSectionCount];
  const char* key = kKeys[data[1] % kKeyCount];
  const char* value = kValues[data[2] % kValueCount];
  const std::size_t bufferSize = data[3] % (kLargestSmallBuffer + 1);
  const char* otherSection = kSections[data[4] % kSectionCount];
  const char* otherKey = kKeys[(data[4] / kSectionCount) % kKeyCount];
  const std::string before(reinterpret_cast<const char*>(data) + kParameterBytes, size - kParameterBytes);
  kavel::fuzz::writeScratchFile(profilePath(), before);

  // Reads through small buffers.
  const std::string expected = expectedValue(before, section, key);
  checkRead(section, key, expected, bufferSize);
  checkRead(section, key, expected, expected.size() + 1);
  const bool sameKey = kavel::portable::equalsWithoutCase(section, otherSection) &&
                       kavel::portable::equalsWithoutCase(key, otherKey);
  const std::string otherBefore = readWhole(otherSection, otherKey);

  // A write keeps every byte outside what it changes.
  const Change change = changeOf(before, section, key);
  kavel::platform::profileWrite(section, key, value, profilePath());
  const std::string after = kavel::fuzz::readScratchFile(profilePath());
  const std::size_t keptTail = before.size() - change.to;
  require(after.size() >= change.from + keptTail, "a write keeps the bytes around its change");
  require(std::string_view(after).substr(0, change.from) == std::string_view(before).substr(0, change.from),
          "a write keeps every byte before its change");
  require(std::string_view(after).substr(after.size() - keptTail) == std::string_view(before).substr(change.to),
          "a write keeps every byte after its change");

  // It reads back as written, and every other key as before.
  checkRead(section, key, value, std::strlen(value) + 1);
  require(readWhole(section, key) == value, "a written value reads back");
  if (!sameKey) require(readWhole(otherSection, otherKey) == otherBefore, "a write leaves other keys alone");
  return 0;
}
