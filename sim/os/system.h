// kavelsim's own needs of the operating system, apart from what it serves the module: where its
// scratch folder goes, whether bytes lie in a read-only part of a loaded image, standard output
// that writes bytes as they are, and the file calls that file_io.h builds on. system_posix.cpp and
// system_win32.cpp hold each system's answer.
#ifndef KAVELSIM_SYSTEM_H
#define KAVELSIM_SYSTEM_H

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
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

// A write past the file size limit (`ulimit -f`) fails with "File too large", which kavelsim reports
// (exit 4, no part of the file left), instead of the system ending kavelsim without a word.
void failWritesPastTheSizeLimit();

// --- Files, for file_io_disk.cpp (the memory platform's files have their own, file_io_memory.cpp) ---
// Each call that fails says why in `error`, in the system's own terms (errno, or GetLastError on Windows).
namespace os {

// Opens a regular file for reading, in binary mode, without waiting for anything; null with the
// problem otherwise.
std::FILE* openForReading(const std::string& path, FileProblem& problem, std::error_code& error);

// What stands where an output goes.
struct OutputPlace {
  enum class Kind { Absent, RegularFile, Other, Unusable };
  Kind kind = Kind::Absent;
  std::string target;      // the path, symbolic links followed
  std::error_code error;   // why it is unusable
};
OutputPlace outputPlace(const std::string& path);

// Opens something other than a regular file for writing as it stands.
std::FILE* openInPlace(const std::string& target, std::error_code& error);
// Makes a new file beside the target, with the target's access rights when it has one; its name goes
// into `temporary`. The name tells which process made it (temporaryOwner), so that a later run can
// remove it once that process is gone.
std::FILE* createBeside(const std::string& target, bool targetExists, std::string& temporary, std::error_code& error);
// Puts the temporary file in the target's place in one step.
bool replace(const std::string& temporary, const std::string& target, std::error_code& error);
void removeFile(const std::string& path);

int descriptorOf(std::FILE* file);

// This process, as the names of its temporary files and folders give it: which processes it can see
// (a PID namespace), its id and its start time, so that a reused id names another process.
const std::string& temporaryOwner();
// Whether the process an owner names is gone for certain; false for the running process, for a
// living one, and for an owner this system cannot tell about (another machine's, another namespace's).
bool ownerGone(std::string_view owner);

// Whether the path is a regular file itself (not followed through a link).
bool isPlainFile(const std::filesystem::path& path);

// A folder held open, from which the folders and files below it are found and made one level at a
// time: a path of N levels costs N steps, never the whole path again for each level (Wine looks up
// every component of a full path afresh, without case, on every call).
using FolderHandle = std::intptr_t;
inline constexpr FolderHandle kNoFolder = -1;
FolderHandle openCurrentFolder(std::error_code& error);
// The folder `name` (one component) in `parent`, made when missing (then `made`).
FolderHandle openOrMakeFolder(FolderHandle parent, const std::filesystem::path& name, bool& made, std::error_code& error);
// The folder at `relative` (any number of levels) below `parent`, when it is there.
FolderHandle openFolderBelow(FolderHandle parent, const std::filesystem::path& relative, std::error_code& error);
// Moves the folder `name` of `from` into `to` as `newName`; never over an entry already there.
// `moving`, the folder's handle where it is open, saves opening it again where the system can move a
// folder through it (POSIX moves by name; Windows opens it again, for the right to move it).
bool moveFolder(FolderHandle from, const std::filesystem::path& name, FolderHandle moving, FolderHandle to,
                const std::filesystem::path& newName, std::error_code& error);
// The bytes as the whole file `name` in `folder`, in binary mode.
bool writeFileIn(FolderHandle folder, const std::filesystem::path& name, std::string_view bytes, std::error_code& error);
void closeFolder(FolderHandle folder);

}  // namespace os

}  // namespace kavelsim

#endif
