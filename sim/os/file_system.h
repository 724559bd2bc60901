// What file_io.cpp needs of the operating system, one source for each system.
#ifndef KAVELSIM_FILE_SYSTEM_H
#define KAVELSIM_FILE_SYSTEM_H

#include <cstdio>
#include <string>

#include "sim/os/file_problem.h"

namespace kavelsim::os {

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

}  // namespace kavelsim::os

#endif
