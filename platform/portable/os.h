// This platform's own header: what the portable files share among themselves and keep from the host.
#ifndef KAVEL_PLATFORM_PORTABLE_OS_H
#define KAVEL_PLATFORM_PORTABLE_OS_H

#include <string_view>

#include "platform/platform.h"
#include "platform/portable/host.h"

namespace kavel::portable {

// The hooks the host installed (host.h), as they stand now; a null member means the default.
const HostHooks& hostHooks();

// Opening a file of a folder that a listing walks: the tug lists its route folder and opens each listed
// file. The listing resolved the folder once; a file named in it opens relative to the listing's
// folder descriptor, its name found without case in the listing's snapshot, while the current folder
// and the listed folder's entries are as they were. Otherwise the caller resolves the path itself.
// The folders on the way to the listed one are resolved once for the listing: one renamed while the
// listing is open is seen by the next listing.
// The name a listing has just returned, spelt as it returned it, opens that very entry, also where the
// folder holds another that differs from it only in case, and also from a listing kept apart in memory
// of its own (a fourth at once, or a folder too large to keep).
inline constexpr int kNotListed = -2;

// folder as written with "/" for "\", name one component. The descriptor (or -1 when the open failed),
// or kNotListed when no open listing serves the path.
int openListedFile(std::string_view folder, std::string_view name, int flags);

// The entry `listing` has just returned, when path is the listing's folder as its pattern wrote it and
// that entry as the listing spelt it: opened relative to the listing's folder descriptor, trusting the
// current folder and the folder's entries as the listing checked them when it began (textOpenListed:
// one click's walk through its route folder). kNotListed otherwise. `regular`: the folder gave the entry
// as a regular file, and it was opened so that nothing else in its place since is followed or read.
int openJustListed(const platform::Listing* listing, std::string_view path, int flags, bool& regular);

}  // namespace kavel::portable

#endif
