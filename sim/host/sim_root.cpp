/*
 * Prepares the folder a run works in and disposes of it afterwards. makeSimRoot either uses the
 * requested folder in place or makes a scratch folder, filled from the requested one with just the
 * files the module reads. writeScenarioFiles then adds the scenario's own files; it resolves them
 * against the current directory, so the run's folder must be current by then. At the end
 * removeSimRoot deletes a scratch folder, or keepSimRoot leaves it and trims older ones. The
 * scratch folder's name carries its owner, which is how boundKeptFolders decides what it may
 * delete.
 */
#include "sim/host/sim_root.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>
#include <vector>

#include "sim/host/os_calls.h"
#include "sim/interface/known_names.h"
#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/os/system.h"

namespace kavelsim {
namespace {

constexpr int kNameAttempts = 100;
constexpr char kScratchPrefix[] = "kavelsim-";
// The files of a simulator folder the module reads: the cockpit state file, and the tug's route files.
constexpr char kRouteFolder[] = "Gauges/TUG";
constexpr char kRouteExtension[] = ".dat";

// Twelve hex digits from the low 48 bits of one draw, lowest digit first: bits ending in 3a give a
// suffix starting "a3".
std::string randomSuffix() {
  // Seeded once per process, on first use. The clock is mixed in so that seeds still differ where
  // random_device repeats its sequence.
  static std::mt19937_64 generator = [] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937_64(now ^ (static_cast<std::uint64_t>(device()) << 32) ^ device());
  }();
  constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  std::uint64_t bits = generator();
  for (int i = 0; i < 12; ++i, bits >>= 4) suffix.push_back(kDigits[bits & 0xF]);
  return suffix;
}

}  // namespace

namespace {

// Works byte by byte; the unsigned char parameter matters, because toupper is undefined for
// negative values other than EOF.
std::string folded(const std::string& name) {
  std::string out = name;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::optional<std::filesystem::path> makeScratch(std::string& error) {
  std::error_code code;
  const std::filesystem::path base = scratchFolderParent(code);
  if (code) {
    error = "no temporary folder: " + code.message();
    return std::nullopt;
  }
  // Named for the run that made it, so that a later run can tell a folder kept or left behind by a
  // run now gone from the folder of one still running.
  boundKeptFolders(base, kKeptFolders);
  // Each failure, a name already taken or otherwise, is retried under a fresh suffix; after the
  // last attempt `code` supplies the reason, if it holds one.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // boundKeptFolders parses this shape. The suffix holds no dash, so the last dash in the name
    // always ends the owner.
    const std::filesystem::path path = base / (std::string(kScratchPrefix) + os::temporaryOwner() + "-" + randomSuffix());
    if (makeNewFolder(path, code)) return path;
  }
  error = "cannot make a temporary simulator folder in " + base.string() + (code ? ": " + code.message() : "");
  return std::nullopt;
}

// The file at `relative` below the user's folder, into the same place below the run's folder.
bool copyInto(const std::filesystem::path& from, const std::filesystem::path& relative, const std::filesystem::path& into,
              std::string& error) {
  std::error_code code;
  const std::filesystem::path target = into / relative;
  std::string reason;
  const std::optional<std::string> bytes = readWholeFile(from.string(), nullptr, &reason);
  if (!bytes) {
    error = "cannot read " + from.string() + " to copy it into the run's folder: " + reason;
    return false;
  }
  if (!makeFolders(target.parent_path(), code) || !writeWholeFile(target, *bytes)) {
    // writeWholeFile does not take `code`, so a clear code here means the write failed, and errno
    // must be read before another call changes it.
    if (!code) code = std::error_code(errno, std::generic_category());
    error = "cannot copy " + from.string() + " into the run's folder: " + reasonWords(code);
    return false;
  }
  return true;
}

// The strict size test keeps substr in range and rejects a bare ".dat"; "A.DAT" passes, since case
// is folded.
bool isRouteFile(const std::string& name) {
  const std::string extension(kRouteExtension);
  return name.size() > extension.size() && folded(name.substr(name.size() - extension.size())) == folded(extension);
}

// What the module reads of the user's folder: Kavel.ini and the route files, each where the simulator
// finds it and under the spelling it has there.
bool copyModuleFiles(const std::filesystem::path& source, const std::filesystem::path& into, std::string& error) {
  const auto relativeTo = [&](const std::filesystem::path& path) { return path.lexically_relative(source); };
  // A missing state file is no error; only a failed copy is.
  if (const auto state = findBelow(source, stateFilePath()); state && pathKind(state->string()) == PathKind::File)
    if (!copyInto(*state, relativeTo(*state), into, error)) return false;
  const auto routes = findBelow(source, kRouteFolder);
  if (!routes || pathKind(routes->string()) != PathKind::Folder) return true;
  for (const FolderEntry& entry : folderEntries(*routes)) {
    const std::filesystem::path path = *routes / entry.name;
    if (entry.folder || !isRouteFile(entry.name) || pathKind(path.string()) != PathKind::File) continue;
    if (!copyInto(path, relativeTo(path), into, error)) return false;
  }
  return true;
}

}  // namespace

// Walks one component at a time, matching names without case and accepting either slash; empty
// components are skipped, so "" yields the base itself. If "Gauges" and "gauges" both exist, the
// sort picks "Gauges" whatever order the listing has. There is no going back: a later component
// missing under the chosen folder gives nullopt, even if the other spelling has it.
std::optional<std::filesystem::path> findBelow(const std::filesystem::path& base, const std::string& relative) {
  std::filesystem::path at = base;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::vector<std::string> matches;
    for (const FolderEntry& entry : folderEntries(at))
      if (folded(entry.name) == folded(part)) matches.push_back(entry.name);
    if (matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    at /= matches.front();
  }
  return at;
}

// On nullopt `error` holds the reason. `inPlace` counts only together with a requested folder;
// without one the run gets an empty scratch folder.
std::optional<SimRoot> makeSimRoot(const std::optional<std::string>& requested, bool inPlace, std::string& error) {
  std::error_code code;
  if (requested && inPlace) {
    const std::filesystem::path path = absolutePath(*requested, code);
    if (code || !makeFolders(path, code)) {
      error = "cannot make the simulator folder " + *requested + (code ? ": " + code.message() : "");
      return std::nullopt;
    }
    return SimRoot{path, false, std::nullopt};
  }
  std::optional<std::filesystem::path> source;
  if (requested) {
    source = absolutePath(*requested, code);
    if (code || pathKind(source->string()) != PathKind::Folder) {
      error = "there is no simulator folder " + *requested +
              " (--sim-root reads an existing folder; with --in-place kavelsim makes it and works in it)";
      return std::nullopt;
    }
  }
  const std::optional<std::filesystem::path> scratch = makeScratch(error);
  if (!scratch) return std::nullopt;
  SimRoot root{*scratch, true, source};
  if (source && !copyModuleFiles(*source, *scratch, error)) {
    // A half-filled scratch folder is of no use to anyone, so it goes before the failure is
    // reported.
    removeSimRoot(root);
    return std::nullopt;
  }
  return root;
}

std::string writeScenarioFiles(const Scenario& scenario) {
  // Every entry made is reported, so that no folder is read again for each file made into it.
  struct EndOfSetUp {
    // A destructor, so that the end of the set-up is announced on the failure returns too.
    ~EndOfSetUp() { simulatorEntriesMade(); }
  } endOfSetUp;
  FolderMaker folders;
  const FolderMaker::Made reported = [](const std::filesystem::path& made) { simulatorEntryMade(made.generic_string()); };
  for (const FileSetup& file : scenario.files) {
    std::error_code error;
    // Captures `error` by reference, so it words whatever the step that just failed left there.
    const auto failed = [&](const std::string& what) {
      return scenario.path + ":" + std::to_string(file.line) + ": cannot " + what + " " + file.path + ": " +
             reasonWords(error);
    };
    // Resolved inside the loop because earlier entries count: once "Gauges/a" is made, "gauges/b"
    // can resolve into the same folder on a platform that matches case.
    const std::filesystem::path resolved = resolveSimulatorPath(file.path);
    if (file.folder) {
      if (!folders.makeFolders(resolved, reported, error)) return failed("make the folder");
      continue;
    }
    if (!folders.makeFolders(resolved.parent_path(), reported, error)) return failed("make the folders of");
    if (!folders.writeFile(resolved, file.content, reported, error)) return failed("write");
    simulatorEntryMade(resolved.generic_string());
  }
  // An empty string means success; every failure returns a message with the scenario's path and
  // line.
  return {};
}

// A folder used in place belongs to the user and is left alone.
void removeSimRoot(const SimRoot& root) {
  if (root.temporary) removeFolder(root.path);
}

void keepSimRoot(const SimRoot& root) {
  if (root.temporary) boundKeptFolders(root.path.parent_path(), kKeptFolders, root.path);
}

// Deletes the oldest scratch folders whose owners are gone until `keep` remain, counting `kept`,
// when given, as one of them and never deleting it.
void boundKeptFolders(const std::filesystem::path& parent, std::size_t keep, const std::filesystem::path& kept) {
  struct Left {
    std::filesystem::path path;
    std::filesystem::file_time_type written;
  };
  // sizeof counts the terminating null, hence the minus one: 9 for this prefix.
  constexpr std::size_t kPrefixLength = sizeof kScratchPrefix - 1;
  std::vector<Left> left;
  for (const FolderEntry& entry : folderEntries(parent)) {
    // In "kavelsim-123-ab" the last dash is at 12, so the owner is the 3 characters from 9, "123".
    // "kavelsim-123" has its last dash at 8 and is skipped as not of this shape.
    const std::size_t dash = entry.name.rfind('-');
    if (!entry.folder || !entry.name.starts_with(kScratchPrefix) || dash == std::string::npos || dash <= kPrefixLength)
      continue;
    const std::filesystem::path path = parent / entry.name;
    // A folder whose owner still runs may be in use, so it is neither counted nor removed.
    if (path == kept || !os::ownerGone(std::string_view(entry.name).substr(kPrefixLength, dash - kPrefixLength))) continue;
    if (const auto written = plainFolderWritten(path)) left.push_back(Left{path, *written});
  }
  // The one just kept is the newest of all.
  const std::size_t others = kept.empty() ? keep : (keep > 0 ? keep - 1 : 0);
  // With `keep` 5 and a `kept` folder, 4 others may stay; of 6 found, the 2 oldest go.
  if (left.size() <= others) return;
  // Newest first; equal times fall back to the path, so the choice does not depend on listing
  // order.
  std::sort(left.begin(), left.end(), [](const Left& a, const Left& b) {
    return a.written != b.written ? a.written > b.written : a.path > b.path;
  });
  for (std::size_t i = others; i < left.size(); ++i) removeFolder(left[i].path);
}

}  // namespace kavelsim
