/*
 * Backs whole-file reads and replaces with one map from folded path to bytes. The map lives as
 * long as the process, so a target calls resetMemoryFiles before each input, lets the profile
 * functions read and replace, then takes the result with memoryFile.
 */
#include "tests/fuzz/memory_files.h"

#include <sys/stat.h>

#include <map>

#include "platform/windows_like/path_resolver.h"
#include "platform/windows_like/whole_file.h"

namespace kavel {
namespace {

std::map<std::string, std::string>& files() {
  static std::map<std::string, std::string> held;
  return held;
}

std::string key(std::string_view path) {
  std::string folded(path);
  // Folds ASCII letters only, so "A\B.ini" and "a/b.INI" share the key "a/b.ini".
  for (char& c : folded) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

namespace portable {

std::string resolve(std::string_view path) { return key(path); }

bool resolveInto(std::string_view path, char* out, std::size_t outSize) {
  const std::string resolved = key(path);
  // The terminator needs room too: a path of 5 characters takes 6 bytes, and a refusal leaves out
  // untouched.
  if (resolved.size() + 1 > outSize) return false;
  resolved.copy(out, resolved.size());
  out[resolved.size()] = '\0';
  return true;
}

std::string currentFolder() { return "/"; }

// Paths come here as resolve() gave them, already folded.
ReadResult readWholeFile(const std::string& path, std::string& content, struct stat* info, bool* link) {
  if (link != nullptr) *link = false;
  const auto found = files().find(path);
  if (found == files().end()) return ReadResult::Missing;
  content = found->second;
  if (info != nullptr) {
    *info = {};
    info->st_mode = S_IFREG | 0644;
  }
  return ReadResult::Read;
}

bool replaceFile(const std::string& path, const std::string& content, const struct stat*, std::string_view, bool) {
  // Stores under the path as given, without key(), so an unfolded path would be missed by
  // memoryFile.
  files()[path] = content;
  return true;
}

}  // namespace portable

namespace fuzz {

void resetMemoryFiles(std::string_view path, std::string_view bytes) {
  files().clear();
  files()[key(path)] = std::string(bytes);
}

std::string memoryFile(std::string_view path) {
  const auto found = files().find(key(path));
  // A missing file and an empty one look the same here; readWholeFile tells them apart.
  return found == files().end() ? std::string() : found->second;
}

}  // namespace fuzz
}  // namespace kavel
