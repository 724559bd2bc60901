/*
 * Keeps the path of one scratch folder per process in a function-local static, which
 * makeScratchFolder fills and both scratchFile and the exit handler read. makeScratchFolder has to
 * run first: until then the path is empty and scratchFile would name files in the root directory.
 */
#include "tests/fuzz/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_check.h"

namespace kavel::fuzz {
namespace {

std::string& scratchPath() {
  static std::string path;
  return path;
}

void removeScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchPath(), ignored);
}

std::filesystem::path scratchParent() {
  std::error_code ignored;
  const std::filesystem::path memory("/dev/shm");
  if (std::filesystem::is_directory(memory, ignored) && access(memory.c_str(), W_OK) == 0) return memory;
  return std::filesystem::temp_directory_path();
}

}  // namespace

void makeScratchFolder() {
  std::string pattern = (std::filesystem::absolute(scratchParent()) / "kavel-fuzz-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so pattern afterwards holds the real folder name.
  require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
  scratchPath() = pattern;
  // Registered after scratchPath() has built its static, so at exit the handler runs before that
  // string is destroyed.
  std::atexit(removeScratchFolder);
}

std::string scratchFile(const char* name) { return scratchPath() + "/" + name; }

void writeScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(out.good(), "the scratch file can be written");
}

std::string readScratchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kavel::fuzz
