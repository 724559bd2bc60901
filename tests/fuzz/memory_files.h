// Files in memory for a fuzz target that goes through the platform's profile functions: linked into
// the target with portable/profile.cpp and windows_like/profile_text.cpp, it stands in for the whole-file
// reads and atomic replaces and for the path resolver beneath them, so that an input costs no system
// call. The profile functions themselves, and every line of the module above them, are the real ones.
// Paths are kept as the resolver gives them ("\" read as "/"), without regard to case.
#ifndef KAVEL_TESTS_FUZZ_MEMORY_FILES_H
#define KAVEL_TESTS_FUZZ_MEMORY_FILES_H

#include <string>
#include <string_view>

namespace kavel::fuzz {

// Replaces the file with exactly these bytes; every other file goes.
void resetMemoryFiles(std::string_view path, std::string_view bytes);
// The file's bytes, or empty when it is missing.
std::string memoryFile(std::string_view path);

}  // namespace kavel::fuzz

#endif
