// A folder of its own for a fuzz target that goes through files: made once, entered as the current
// directory (the simulator's main folder, as the platform's relative paths expect), removed at exit.
// It lies in memory (/dev/shm) where the system has that, since every profile write flushes the
// file to disk.
#ifndef KAVEL_TESTS_FUZZ_SCRATCH_FOLDER_H
#define KAVEL_TESTS_FUZZ_SCRATCH_FOLDER_H

#include <string>
#include <string_view>

namespace kavel::fuzz {

void enterScratchFolder();

// Replaces the file (relative to the scratch folder) with exactly these bytes.
void writeScratchFile(const char* path, std::string_view bytes);
// The file's bytes, or empty when it is missing.
std::string readScratchFile(const char* path);

}  // namespace kavel::fuzz

#endif
