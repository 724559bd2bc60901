// FindFirstFile / FindNextFile over the memory files: "Gauges\TUG\*.dat" lists the matching names of
// that folder (found without case), in the memory folder's order, which is the portable listing's
// (upper-case fold, then bytes). The pattern matches each entry's own name as the portable listing
// matches it. Three listings at once, in fixed storage; a folder changed while a listing walks it is
// walked as it stands. The name a listing has just returned opens as that very entry (listed_entry.h).
#include <cstring>
#include <string>
#include <string_view>

#include "platform/memory/listed_entry.h"
#include "platform/memory/memory_files.h"
#include "platform/platform.h"
#include "platform/portable/slot_pool.h"
#include "platform/windows_like/component_walk.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/name_pattern.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::platform {

struct Listing {
  char folder[portable::kPathCapacity] = {};  // resolved
  char absoluteFolder[portable::kPathCapacity] = {};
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
  const std::string absolute = memory::absolute(listing->folder);
  if (absolute.size() >= sizeof listing->absoluteFolder) {
    listings.giveBack(listing);
    return nullptr;
  }
  absolute.copy(listing->absoluteFolder, absolute.size());
  listing->absoluteFolder[absolute.size()] = '\0';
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

namespace kavel::memory {

bool justListed(std::string_view folder, std::string_view name) {
  if (portable::isDotOrEmpty(name)) return false;
  const std::string where = absolute(folder);
  bool listed = false;
  platform::listings.visitTaken([&](const platform::Listing& listing) {
    char last[platform::kListingNameSize];
    // The entry the listing returned last, still where it was in its folder.
    listed = listing.next > 0 && where == listing.absoluteFolder &&
             entryAt(listing.absoluteFolder, listing.next - 1, last, sizeof last) && name == last;
    return listed;
  });
  return listed;
}

}  // namespace kavel::memory
