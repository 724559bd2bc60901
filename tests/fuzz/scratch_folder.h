// A folder of its own for a fuzz target that goes through files: made once, removed at exit. The
// target names its files by their full paths there; it never changes the current directory, where
// libFuzzer keeps the corpus and artifact paths it was given. The folder lies in memory (/dev/shm)
// where the system has that, since every profile write flushes the file to disk.
#ifndef KAVEL_TESTS_FUZZ_SCRATCH_FOLDER_H
#define KAVEL_TESTS_FUZZ_SCRATCH_FOLDER_H

#include <string>
#include <string_view>

namespace kavel::fuzz {

void makeScratchFolder();
// The full path of that name in the scratch folder.
std::string scratchFile(const char* name);

// Replaces the file with exactly these bytes.
void writeScratchFile(const std::string& path, std::string_view bytes);
// The file's bytes, or empty when it is missing.
std::string readScratchFile(const std::string& path);

}  // namespace kavel::fuzz

#endif
