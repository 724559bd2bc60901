// kavelsim's own needs of the operating system, apart from what it serves the module: where its
// scratch folder goes, whether bytes lie in a read-only part of a loaded image, standard output
// that writes bytes as they are, and the file calls that file_io.h builds on. system_posix.cpp and
// system_win32.cpp hold each system's answer.
#ifndef KAVELSIM_SYSTEM_H
#define KAVELSIM_SYSTEM_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "sim/os/file_problem.h"

namespace kavelsim {

// Where kavelsim makes its own temporary simulator folder: the system's temporary folder, or, on a
// system that keeps a folder in memory and names no temporary folder of its own, that one (the
// folder is thrown away after a run that passed, and nothing in it needs to reach a disk).
std::filesystem::path scratchFolderParent(std::error_code& error);

// Whether the bytes at `address` lie in a part of a loaded program or library that is mapped read-only
// (its constant strings, say): bytes there cannot change while it stays loaded.
bool inReadOnlyImage(const void* address);

// Trace lines go out byte for byte, with line feeds only.
void useBinaryStandardOutput();

// --- Files, for file_io_disk.cpp (the memory platform's files have their own, file_io_memory.cpp) ---
namespace os {

// Opens a regular file for reading, in binary mode, without waiting for anything; null with the
// problem otherwise.
std::FILE* openForReading(const std::string& path, FileProblem& problem);

// What stands where an output goes.
struct OutputPlace {
  enum class Kind { Absent, RegularFile, Other, Unusable };
  Kind kind = Kind::Absent;
  std::string target;  // the path, symbolic links followed
};
OutputPlace outputPlace(const std::string& path);

// Opens something other than a regular file for writing as it stands.
std::FILE* openInPlace(const std::string& target);
// Makes a new file beside the target, with the target's access rights when it has one; its name goes
// into `temporary`.
std::FILE* createBeside(const std::string& target, bool targetExists, std::string& temporary);
// Puts the temporary file in the target's place in one step.
bool replace(const std::string& temporary, const std::string& target);
void removeFile(const std::string& path);

int descriptorOf(std::FILE* file);

}  // namespace os

}  // namespace kavelsim

#endif
