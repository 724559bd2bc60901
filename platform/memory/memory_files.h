// Files in linear memory: the file system of the memory platform, for a build with no file system of
// its own (the panel page's WebAssembly). A tree of folders and files from "/", with a current folder
// that relative paths start from. Names are kept as they were made and looked up exactly, as on a
// case-sensitive disk: the platform's functions find them without case through the same resolver rules
// as the portable platform's (resolver.cpp). A folder lists its entries in the portable listing's
// order (upper-case fold, then bytes). A file's bytes are replaced whole in one step, and a reader that
// opened the file before keeps reading the bytes it opened, as a descriptor keeps an atomically
// replaced file.
#ifndef KAVEL_PLATFORM_MEMORY_MEMORY_FILES_H
#define KAVEL_PLATFORM_MEMORY_MEMORY_FILES_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kavel::memory {

enum class Kind { Missing, File, Folder };

// The bytes of a file as they stood when asked for: they stay while held.
using Bytes = std::shared_ptr<const std::string>;

// "/" and "\" separate components; "." and ".." as usual; a relative path starts at the current folder.
std::string absolute(std::string_view path);
std::string currentFolder();
bool enterFolder(std::string_view path);  // false when no such folder

Kind kindOf(std::string_view path);
// A new folder in an existing one; false when the name is taken or the parent is missing.
bool makeFolder(std::string_view path);
// Every missing folder on the way too; true when the path is a folder now.
bool makeFolders(std::string_view path);
// The file's bytes replaced (or the file made) in an existing folder; false when the parent is
// missing or the path is a folder.
bool writeFile(std::string_view path, std::string bytes);
// Null when there is no such file.
Bytes readFile(std::string_view path);
// The file or the folder with everything in it; false when there is none.
bool remove(std::string_view path);

// A folder's entries in listing order, or none: `visit(name, isFolder)` for each until it returns false.
void listFolder(std::string_view path, const std::function<bool(const std::string&, bool)>& visit);
// The folder's entry at `index` in listing order, into name (at most nameSize - 1 bytes); false past
// the last or when the name does not fit. No memory is asked for.
bool entryAt(std::string_view folder, std::size_t index, char* name, std::size_t nameSize);
// The first entry of the folder that equals `name` without case (the first in byte order of those),
// into found; false when there is none or it does not fit.
bool findWithoutCase(std::string_view folder, std::string_view name, char* found, std::size_t foundSize);

// Everything gone, and the current folder "/" again.
void clear();

}  // namespace kavel::memory

#endif
