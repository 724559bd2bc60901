/*
 * Makes a uniquely named folder the process's current directory for as long as the object lives,
 * so relative paths, those of the static helpers included, end up in it. The current directory
 * belongs to the whole process, so objects that overlap must be destroyed in reverse order.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kavel::test {

TempFolder::TempFolder() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "kavel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  // The overloads that take an error code keep a failed cleanup from throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& relative, const std::string& content) {
  const std::filesystem::path file(relative);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

void TempFolder::makeFolder(const std::string& relative) { std::filesystem::create_directories(relative); }

std::string TempFolder::read(const std::string& relative) {
  std::ifstream in(relative, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempFolder::exists(const std::string& relative) { return std::filesystem::exists(relative); }

}  // namespace kavel::test
