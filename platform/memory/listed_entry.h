// The tug lists its route folder and opens each file as it is listed. Where the folder holds two
// entries that differ only in case ("a.dat" and "A.DAT"), the name a listing has just returned must
// open that very entry, not the first of the two in byte order that the resolver takes for any other
// spelling.
#ifndef KAVEL_PLATFORM_MEMORY_LISTED_ENTRY_H
#define KAVEL_PLATFORM_MEMORY_LISTED_ENTRY_H

#include <string_view>

namespace kavel::memory {

// Whether an open listing of folder (any path that names it) has just returned name, spelt exactly so,
// and the folder still holds that entry where the listing found it.
bool justListed(std::string_view folder, std::string_view name);

}  // namespace kavel::memory

#endif
