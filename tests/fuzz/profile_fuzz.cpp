// The portable profile reader and writer on whatever bytes a profile file holds, checked against an
// independent model of the convention (profile_model.h): a read gives what the model reads, through
// buffers of every small size, never running past them; a write leaves exactly the bytes the model
// says, so every other byte of the file and every other key stay. The failure paths are reached too:
// a folder that is missing, a file its user may not write (checked as a user who is not root), and
// a folder standing in the file's place; each leaves everything as it was.
//
// Input: six bytes choosing the section, key, value, buffer size, a second key and the case, then
// the file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/profile_model.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using kavel::fuzz::require;

// Names and values as the cockpit writes them, and a few that would break the line structure.
constexpr const char* kSections[] = {"Panel", "PANEL", "Crew", "a b", "New", "x]y"};
constexpr const char* kKeys[] = {"ARK1_L", "ark1_l", "Time", "K", "x y", "a=b"};
constexpr const char* kValues[] = {"375", "", "-2147483648", "a b", "=", "[x]", ";c", "\"q", "a\rb", "\"q\""};
constexpr std::size_t kSectionCount = std::size(kSections);
constexpr std::size_t kKeyCount = std::size(kKeys);
constexpr std::size_t kValueCount = std::size(kValues);
constexpr std::size_t kParameterBytes = 6;
constexpr std::size_t kLargestSmallBuffer = 16;
constexpr char kFileName[] = "Fuzz.ini";
constexpr char kMissingFolderFile[] = "missing/Fuzz.ini";
constexpr char kDefault[] = "dflt";
constexpr uid_t kNobody = 65534;
// Longer inputs are skipped, so that a buffer of twice that holds any value the file can give.
constexpr std::size_t kLongestInput = 4096;
constexpr std::size_t kWholeValueBuffer = 2 * kLongestInput;

enum class Case { Plain, MissingFolder, ReadOnly, FolderInPlace };
constexpr std::size_t kPlainShare = 13;  // of 16: most inputs go the plain way

Case caseOf(std::uint8_t byte) {
  switch (byte % 16) {
    case kPlainShare: return Case::MissingFolder;
    case kPlainShare + 1: return Case::ReadOnly;
    case kPlainShare + 2: return Case::FolderInPlace;
    default: return Case::Plain;
  }
}

const std::string& profilePath() {
  static const std::string path = kavel::fuzz::scratchFile(kFileName);
  return path;
}

// A read into a buffer of exactly `size` bytes: terminated inside it, holding the longest prefix of
// the value that fits. AddressSanitizer sees any byte touched past it.
void checkRead(const char* section, const char* key, std::string_view expected, std::size_t size, const char* path) {
  const auto buffer = std::make_unique<char[]>(size);
  std::memset(buffer.get(), 0x7F, size);
  kavel::platform::profileRead(section, key, kDefault, buffer.get(), static_cast<std::uint32_t>(size), path);
  if (size == 0) return;
  const std::size_t kept = std::min(expected.size(), size - 1);
  require(buffer[kept] == '\0', "a read is terminated right after what it kept");
  require(std::memcmp(buffer.get(), expected.data(), kept) == 0, "a read keeps the value's first bytes");
}

// What a caller of the C interface sees of a value: up to its first zero byte.
std::string asCString(const std::string& value) { return value.substr(0, value.find('\0')); }

std::string readWhole(const char* section, const char* key, const char* path) {
  const auto buffer = std::make_unique<char[]>(kWholeValueBuffer);
  kavel::platform::profileRead(section, key, kDefault, buffer.get(), kWholeValueBuffer, path);
  return std::string(buffer.get());
}

// The write as a user who may not write the file: in a child process that is not root.
void checkReadOnly(const std::string& before, const char* section, const char* key, const char* value) {
  require(chmod(profilePath().c_str(), 0444) == 0, "the file can be made read-only");
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    kavel::platform::profileWrite(section, key, value, profilePath().c_str());
    _exit(kavel::fuzz::readScratchFile(profilePath()) == before ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  require(WIFEXITED(status) && WEXITSTATUS(status) != 1, "a read-only file is not replaced");
  chmod(profilePath().c_str(), 0644);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kavel::fuzz::makeScratchFolder();
  // A user who is not root works in it too.
  chmod(kavel::fuzz::scratchFile("").c_str(), 0777);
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
  const Case which = caseOf(data[5]);
  const std::string before(reinterpret_cast<const char*>(data) + kParameterBytes, size - kParameterBytes);
  std::error_code ignored;
  std::filesystem::remove_all(profilePath(), ignored);

  if (which == Case::MissingFolder || which == Case::FolderInPlace) {
    const std::string path =
        which == Case::MissingFolder ? kavel::fuzz::scratchFile(kMissingFolderFile) : profilePath();
    if (which == Case::FolderInPlace) std::filesystem::create_directory(path, ignored);
    require(readWhole(section, key, path.c_str()) == kDefault, "a file that is not there reads as its defaults");
    kavel::platform::profileWrite(section, key, value, path.c_str());
    require(!std::filesystem::exists(kavel::fuzz::scratchFile("missing"), ignored), "a write makes no folder");
    require(which == Case::MissingFolder || std::filesystem::is_directory(path, ignored),
            "what stands in the file's place stays");
    return 0;
  }

  kavel::fuzz::writeScratchFile(profilePath(), before);
  const char* path = profilePath().c_str();
  const std::string expected = kavel::fuzz::modelRead(before, section, key, kDefault);
  checkRead(section, key, expected, bufferSize, path);
  checkRead(section, key, expected, expected.size() + 1, path);
  require(readWhole(otherSection, otherKey, path) == asCString(kavel::fuzz::modelRead(before, otherSection, otherKey, kDefault)),
          "a read gives what the model reads");

  if (which == Case::ReadOnly) {
    checkReadOnly(before, section, key, value);
    return 0;
  }
  const std::optional<std::string> written = kavel::fuzz::modelWrite(before, section, key, value);
  kavel::platform::profileWrite(section, key, value, path);
  const std::string after = kavel::fuzz::readScratchFile(profilePath());
  require(after == written.value_or(before), "a write leaves exactly the bytes the model says");
  if (written) require(readWhole(section, key, path) == asCString(kavel::fuzz::modelRead(after, section, key, kDefault)),
                       "a written value reads back as the model reads it");
  return 0;
}
