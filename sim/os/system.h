// kavelsim's own needs of the operating system, apart from what it serves the module: where its
// scratch folder goes, whether bytes lie in a read-only part of a loaded image, and standard output
// that writes bytes as they are. system_posix.cpp and system_win32.cpp hold each system's answer.
#ifndef KAVELSIM_SYSTEM_H
#define KAVELSIM_SYSTEM_H

#include <filesystem>
#include <system_error>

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

}  // namespace kavelsim

#endif
