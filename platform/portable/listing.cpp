// FindFirstFile / FindNextFile for the tug's route files: "Gauges\TUG\*.dat" lists the matching
// names of that folder (found without regard to case), sorted without case with an upper-case fold,
// the order Windows gives on its own file system.
//
// The pattern is matched against each entry's own name only: "*" any run of characters, "?" one
// character, everything else one character without case. Windows also tries an entry's 8.3 short
// name, so there "*.dat" finds "a.data" (short name "A~1.DAT") when the volume keeps short names;
// this listing does not, and "*.dat" finds only names that end in ".dat". Folders whose names
// match are listed as Windows lists them; opening one as a text file then fails.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/os.h"
#include "platform/portable/slot_pool.h"
#include "platform/windows_like/ascii_case.h"
#include "platform/windows_like/folder_snapshot.h"
#include "platform/windows_like/name_pattern.h"
#include "platform/windows_like/path_resolver.h"

namespace kavel::platform {

// A listing walks its folder's snapshot (windows_like/folder_snapshot.h), from a few listings kept in fixed
// storage, so listing the route folder in a click asks for no memory, whatever the folder's size. A fourth
// listing open at once, or a folder for whose names the system gives no room, is listed into memory of its own.
struct Listing {
  portable::FolderSnapshot* snapshot = nullptr;
  std::uint32_t next = 0;
  char pattern[kListingNameSize] = {};
  // The folder as the pattern writes it ("\\" read as "/"), resolved once for the whole listing: its
  // descriptor opens the listed files, and the current folder it was resolved against.
  char writtenFolder[portable::kPathCapacity] = {};  // a listing apart: the folder's absolute path
  int folderFd = -1;
  struct stat current {};
  std::vector<std::string> names;  // the fallback's
};

namespace {

bool fits(const std::string& name) { return name.size() < kListingNameSize; }

void copyName(const std::string& name, char (&out)[kListingNameSize]) {
  name.copy(out, name.size());
  out[name.size()] = '\0';
}

}  // namespace

namespace {

constexpr std::size_t kKeptListings = 3;
portable::SlotPool<Listing, kKeptListings> keptListings;

void giveBack(Listing* listing) {
  if (listing->snapshot != nullptr) portable::release(*listing->snapshot);
  listing->snapshot = nullptr;
  if (listing->folderFd >= 0) ::close(listing->folderFd);
  listing->folderFd = -1;
  keptListings.giveBack(listing);
}

// The next entry of the snapshot that matches, into name.
bool nextKept(Listing* listing, char (&name)[kListingNameSize]) {
  while (const char* entry = portable::entryName(*listing->snapshot, listing->next)) {
    ++listing->next;
    const std::string_view found(entry);
    if (found.size() < kListingNameSize && portable::matchesPattern(listing->pattern, found)) {
      found.copy(name, found.size());
      name[found.size()] = '\0';
      return true;
    }
  }
  return false;
}

// The name a listing apart (in memory of its own) returned last, and its folder: while that listing is
// open, the name opens as that very entry (openListedFile), as a kept listing's does.
struct ListedApart {
  const Listing* listing = nullptr;
  char folder[portable::kPathCapacity] = {};  // absolute
  char name[kListingNameSize] = {};
};
std::mutex listedApartGuard;
ListedApart listedApart;

void noteListedApart(const Listing* listing, const char* folder, const char (&name)[kListingNameSize]) {
  const std::lock_guard<std::mutex> lock(listedApartGuard);
  const std::size_t length = std::strlen(folder);
  if (length >= sizeof listedApart.folder) {
    listedApart.listing = nullptr;
    return;
  }
  std::memcpy(listedApart.folder, folder, length + 1);
  std::memcpy(listedApart.name, name, sizeof name);
  listedApart.listing = listing;
}

void forgetListedApart(const Listing* listing) {
  const std::lock_guard<std::mutex> lock(listedApartGuard);
  if (listedApart.listing == listing) listedApart.listing = nullptr;
}

Listing* listIntoMemory(const char* folder, std::string_view namePattern, char (&name)[kListingNameSize]) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return nullptr;
  auto* listing = new Listing;
  while (const dirent* entry = readdir(dir)) {
    std::string entryName(entry->d_name);
    if (fits(entryName) && portable::matchesPattern(namePattern, entryName)) listing->names.push_back(std::move(entryName));
  }
  closedir(dir);
  if (listing->names.empty()) {
    delete listing;
    return nullptr;
  }
  std::sort(listing->names.begin(), listing->names.end(),
            [](const std::string& a, const std::string& b) { return portable::listedBefore(a, b); });
  copyName(listing->names[0], name);
  listing->next = 1;
  std::memcpy(listing->writtenFolder, folder, std::strlen(folder) + 1);  // absolute, and it fits: resolved
  noteListedApart(listing, listing->writtenFolder, name);
  return listing;
}

}  // namespace

Listing* listFirst(const char* pattern, char (&name)[kListingNameSize]) {
  if (pattern == nullptr) return nullptr;
  const auto [folder, namePattern] = portable::splitListingPattern(pattern);
  if (namePattern.empty()) return nullptr;

  char resolvedFolder[portable::kPathCapacity];
  char absolute[portable::kPathCapacity];
  if (!portable::resolveInto(folder, resolvedFolder, sizeof resolvedFolder) ||
      !portable::absolutePath(resolvedFolder, absolute))
    return nullptr;
  portable::FolderSnapshot* snapshot =
      namePattern.size() < kListingNameSize ? portable::folderSnapshot(absolute) : nullptr;
  Listing* listing = snapshot != nullptr ? keptListings.take() : nullptr;
  if (listing == nullptr) return listIntoMemory(absolute, namePattern, name);
  portable::hold(*snapshot);
  listing->snapshot = snapshot;
  listing->next = 0;
  listing->writtenFolder[0] = '\0';
  listing->folderFd = -1;
  if (folder.size() < portable::kPathCapacity && stat(".", &listing->current) == 0) {
    const int fd = ::open(absolute, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && fstat(fd, &opened) == 0 && portable::sameFolder(opened, *snapshot)) {
      listing->folderFd = fd;
      for (std::size_t i = 0; i < folder.size(); ++i) listing->writtenFolder[i] = folder[i] == '\\' ? '/' : folder[i];
      listing->writtenFolder[folder.size()] = '\0';
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  namePattern.copy(listing->pattern, namePattern.size());
  listing->pattern[namePattern.size()] = '\0';
  if (!nextKept(listing, name)) {
    giveBack(listing);
    return nullptr;
  }
  return listing;
}

bool listNext(Listing* listing, char (&name)[kListingNameSize]) {
  if (listing == nullptr) return false;
  if (keptListings.holds(listing)) return nextKept(listing, name);
  if (listing->next >= listing->names.size()) return false;
  copyName(listing->names[listing->next++], name);
  noteListedApart(listing, listing->writtenFolder, name);
  return true;
}

void listClose(Listing* listing) {
  if (listing == nullptr) return;
  if (keptListings.holds(listing)) {
    giveBack(listing);
  } else {
    forgetListedApart(listing);
    delete listing;
  }
}

namespace {

// The name a listing apart has just returned, in the folder the path names: that very entry.
int openListedApart(std::string_view folder, std::string_view name, int flags) {
  char resolved[portable::kPathCapacity];
  char absolute[portable::kPathCapacity];
  char path[portable::kPathCapacity];
  {
    const std::lock_guard<std::mutex> lock(listedApartGuard);
    if (listedApart.listing == nullptr || name != listedApart.name) return portable::kNotListed;
  }
  if (!portable::resolveInto(folder, resolved, sizeof resolved) || !portable::absolutePath(resolved, absolute))
    return portable::kNotListed;
  {
    const std::lock_guard<std::mutex> lock(listedApartGuard);
    if (listedApart.listing == nullptr || name != listedApart.name ||
        std::strcmp(absolute, listedApart.folder) != 0)
      return portable::kNotListed;
  }
  const int written = std::snprintf(path, sizeof path, "%s/%.*s", absolute, static_cast<int>(name.size()), name.data());
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof path) return portable::kNotListed;
  const int fd = ::open(path, flags);
  return fd >= 0 || errno != ENOENT ? fd : portable::kNotListed;  // gone since: the resolver's rules
}

}  // namespace

}  // namespace kavel::platform

namespace kavel::portable {

int openListedFile(std::string_view folder, std::string_view name, int flags) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return kNotListed;
  if (const int apart = platform::openListedApart(folder, name, flags); apart != kNotListed) return apart;
  int fd = kNotListed;
  // The first open listing of that folder answers.
  platform::keptListings.visitTaken([&](const platform::Listing& listing) {
    if (listing.folderFd < 0 || listing.snapshot == nullptr ||
        !equalsWithoutCase(folder, listing.writtenFolder))  // any spelling resolves to the same folder
      return false;
    // Still the folder the listing resolved against, and its entries as the snapshot holds them.
    struct stat current {};
    struct stat folderNow {};
    if (stat(".", &current) != 0 || current.st_dev != listing.current.st_dev ||
        current.st_ino != listing.current.st_ino || fstat(listing.folderFd, &folderNow) != 0 ||
        !sameFolder(folderNow, *listing.snapshot))
      return true;
    // The tug opens each file as it is listed: the entry just listed, spelt as the listing gave it,
    // needs no search.
    const char* entry = listing.next > 0 ? entryName(*listing.snapshot, listing.next - 1) : nullptr;
    if (entry == nullptr || name != entry) entry = findWithoutCase(*listing.snapshot, name);
    if (entry != nullptr) fd = ::openat(listing.folderFd, entry, flags);
    return true;
  });
  return fd;
}

int openJustListed(const platform::Listing* listing, std::string_view path, int flags, bool& regular) {
  regular = false;
  if (listing == nullptr || !platform::keptListings.holds(listing) || listing->folderFd < 0 ||
      listing->snapshot == nullptr || listing->next == 0)
    return kNotListed;
  const char* entry = entryName(*listing->snapshot, listing->next - 1);
  if (entry == nullptr) return kNotListed;
  // The path as written, "\\" or "/" between its parts: the listing's folder, one separator, the entry.
  const std::string_view name(entry);
  const std::string_view folder(listing->writtenFolder);
  if (path.size() != folder.size() + 1 + name.size() || path.substr(folder.size() + 1) != name) return kNotListed;
  const char separator = path[folder.size()];
  if (separator != '/' && separator != '\\') return kNotListed;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    const char written = path[i] == '\\' ? '/' : path[i];
    if (foldUpper(written) != foldUpper(folder[i])) return kNotListed;
  }
  // An entry the folder gave as a regular file needs no fstat to refuse anything else: should another
  // have taken its place since, a link is not followed, and a folder or FIFO (opened without blocking)
  // reads as no number.
  regular = listedAsRegularFile(*listing->snapshot, listing->next - 1);
  return ::openat(listing->folderFd, entry, regular ? flags | O_NOFOLLOW : flags);
}

}  // namespace kavel::portable
