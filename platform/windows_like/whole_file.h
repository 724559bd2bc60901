// Reading a small file whole and replacing it atomically, for the portable profile writer.
#ifndef KAVEL_PLATFORM_WINDOWS_LIKE_WHOLE_FILE_H
#define KAVEL_PLATFORM_WINDOWS_LIKE_WHOLE_FILE_H

#include <string>

namespace kavel::portable {

enum class ReadResult { Read, Missing, Failed };

ReadResult readWholeFile(const std::string& path, std::string& content);

// Writes content to a new file in path's folder, flushes it to disk (unless the host has said its
// files need no such durability) and renames it over path, so that a reader (or a later start after
// a crash) finds either the old file or the new one, whole. Temp files of path that an earlier,
// interrupted save left behind are removed first. A missing folder is not created; a file that may
// not be written is not replaced. Returns false, leaving path as it was, on any failure.
bool replaceFile(const std::string& path, const std::string& content);

}  // namespace kavel::portable

#endif
