// Reading a small file whole and replacing it atomically, for the portable profile writer.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_WHOLE_FILE_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_WHOLE_FILE_H

#include <string>
#include <string_view>

struct stat;

namespace kavel::portable {

enum class ReadResult { Read, Missing, Failed };

// The folder a relative path starts from: the profile functions find a path's spelling once for it.
std::string currentFolder();

// With `info`, the file's status as it was read; with `link`, whether the path is a symbolic link.
ReadResult readWholeFile(const std::string& path, std::string& content, struct stat* info = nullptr,
                         bool* link = nullptr);

// Writes content to a new file in path's folder, flushes it to disk (unless the host has said its
// files need no such durability) and renames it over path, so that a reader (or a later start after
// a crash) finds either the old file or the new one, whole. `old` is the file's status as the caller
// just read it (null: there is no file); `current` the current folder, which a relative path is in.
// Temp files of path that an earlier, interrupted save left behind are removed by the first save
// of a process into that folder. A missing folder is not created; a file that may not be written is
// not replaced. With `throughLink` (the path was a symbolic link when it was read) the link stays a
// link: the file it points to is replaced (or made, where the link points at nothing yet), in that
// file's folder. Returns false, leaving path as it was, on any failure.
bool replaceFile(const std::string& path, const std::string& content, const struct stat* old,
                 std::string_view current, bool throughLink);

}  // namespace kavel::portable

#endif
