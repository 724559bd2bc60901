// The entries of a folder, read without heap memory and kept in storage of their own (fixed, or pages
// taken from the system once for a folder larger than any before), sorted as a listing returns them
// (without case, upper-case fold; entries that differ only in case by their bytes). The path resolver finds each component in them and the folder listing walks them, so that a click that
// lists the route folder and opens each of its files neither reads the folder again for every file nor
// asks for memory. A snapshot is read again when its folder's identity or times change, and when a name
// asked for is missing from it (the entry may have been made within the same tick of the file clock),
// unless the host has reported every change since it was read (entryMade, portable/host.h).
// Like the module's entries, they are used from one thread, the host's panel thread.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_FOLDER_SNAPSHOT_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_FOLDER_SNAPSHOT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

struct stat;

namespace kavel::portable {

inline constexpr std::size_t kPathCapacity = 4096;
inline constexpr std::size_t kEntryNameCapacity = 256;

struct FolderSnapshot;  // fixed storage, a few of them

// The snapshot of an absolute folder path, read now if it is not kept or has changed; null when the
// folder cannot be read or the system gives no room for its names. With a name: a kept snapshot that
// lacks it is read again.
FolderSnapshot* folderSnapshot(const char* absoluteFolder);
FolderSnapshot* folderSnapshotWith(const char* absoluteFolder, std::string_view name);

std::uint32_t entryCount(const FolderSnapshot& snapshot);
const char* entryName(const FolderSnapshot& snapshot, std::uint32_t index);  // in listing order
// Whether the folder gave that entry as a regular file when it was read (not a folder, link, FIFO or
// device; false too where the file system does not say).
bool listedAsRegularFile(const FolderSnapshot& snapshot, std::uint32_t index);
// The entry that equals name without case (the first in byte order of those), or null.
const char* findWithoutCase(const FolderSnapshot& snapshot, std::string_view name);

// Whether an fstat of the snapshot's folder finds it as it was read (same identity, same times).
bool sameFolder(const struct stat& now, const FolderSnapshot& snapshot);

// For a folder no snapshot can keep: reads it through for the entry that equals name without case.
bool scanWithoutCase(const char* folder, std::string_view name, char (&found)[kEntryNameCapacity]);

// A listing walks a snapshot; while it is held, the snapshot is not replaced.
void hold(FolderSnapshot& snapshot);
void release(FolderSnapshot& snapshot);

// The absolute form of a relative path against the current folder, in out; false when it does not fit.
bool absolutePath(std::string_view path, char (&out)[kPathCapacity]);
// The same against a current folder the caller has already asked for.
bool absolutePathFrom(std::string_view current, std::string_view path, char (&out)[kPathCapacity]);

}  // namespace kavel::portable

#endif
