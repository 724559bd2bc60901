// FindFirstFile / FindNextFile over the memory files: "Gauges\TUG\*.dat" lists the matching names of
// that folder (found without case), in the memory folder's order, which is the portable listing's
// (upper-case fold, then bytes). The pattern matches each entry's own name as the portable listing
// matches it. Three listings at once, in fixed storage; a folder changed while a listing walks it is
// walked as it stands.
#include <cstring>
#include <string_view>

#include "platform/memory/memory_files.h"
#include "platform/platform.h"
#include "platform/portable/slot_pool.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/name_pattern.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::platform {

struct Listing {
  char folder[portable::kPathCapacity] = {};  // resolved
  char pattern[kListingNameSize] = {};
  std::size_t next = 0;
};

namespace {

constexpr std::size_t kListingsAtOnce = 3;
portable::SlotPool<Listing, kListingsAtOnce> listings;

bool nextMatch(Listing* listing, char (&name)[kListingNameSize]) {
  while (memory::entryAt(listing->folder, listing->next, name, sizeof name)) {
    ++listing->next;
    if (portable::matchesPattern(listing->pattern, name)) return true;
  }
  return false;
}

}  // namespace

Listing* listFirst(const char* pattern, char (&name)[kListingNameSize]) {
  if (pattern == nullptr) return nullptr;
  const auto [folder, namePattern] = portable::splitListingPattern(pattern);
  if (namePattern.empty() || namePattern.size() >= kListingNameSize) return nullptr;
  Listing* listing = listings.take();
  if (listing == nullptr) return nullptr;
  if (!portable::resolveInto(folder, listing->folder, sizeof listing->folder)) {
    listings.giveBack(listing);
    return nullptr;
  }
  namePattern.copy(listing->pattern, namePattern.size());
  listing->pattern[namePattern.size()] = '\0';
  listing->next = 0;
  if (!nextMatch(listing, name)) {
    listings.giveBack(listing);
    return nullptr;
  }
  return listing;
}

bool listNext(Listing* listing, char (&name)[kListingNameSize]) {
  if (listing == nullptr || !listings.holds(listing)) return false;
  return nextMatch(listing, name);
}

void listClose(Listing* listing) {
  if (listing != nullptr && listings.holds(listing)) listings.giveBack(listing);
}

}  // namespace kavel::platform
