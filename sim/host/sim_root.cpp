#include "sim/host/sim_root.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "sim/host/os_calls.h"
#include "sim/interface/known_names.h"

namespace kavelsim {
namespace {

constexpr int kNameAttempts = 100;
// The files of a simulator folder the module reads: the cockpit state file, and the tug's route files.
constexpr char kRouteFolder[] = "Gauges/TUG";
constexpr char kRouteExtension[] = ".dat";

std::string randomSuffix() {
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
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path path = base / ("kavelsim-" + randomSuffix());
    if (std::filesystem::create_directory(path, code)) return path;
  }
  error = "cannot make a temporary simulator folder in " + base.string() + (code ? ": " + code.message() : "");
  return std::nullopt;
}

bool copyInto(const std::filesystem::path& from, const std::filesystem::path& base, const std::filesystem::path& into,
              std::string& error) {
  std::error_code code;
  const std::filesystem::path target = into / std::filesystem::relative(from, base, code);
  if (!code) std::filesystem::create_directories(target.parent_path(), code);
  if (!code) std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing, code);
  if (code) error = "cannot copy " + from.string() + " into the run's folder: " + code.message();
  return !code;
}

// What the module reads of the user's folder: Kavel.ini and the route files.
bool copyModuleFiles(const std::filesystem::path& source, const std::filesystem::path& into, std::string& error) {
  if (const auto state = findBelow(source, stateFilePath()); state && std::filesystem::is_regular_file(*state))
    if (!copyInto(*state, source, into, error)) return false;
  const auto routes = findBelow(source, kRouteFolder);
  std::error_code code;
  if (!routes || !std::filesystem::is_directory(*routes, code)) return true;
  for (const auto& entry : std::filesystem::directory_iterator(*routes, code)) {
    const std::string name = entry.path().filename().string();
    const std::string extension(kRouteExtension);
    if (name.size() < extension.size() || folded(name.substr(name.size() - extension.size())) != folded(extension)) continue;
    if (entry.is_regular_file(code) && !copyInto(entry.path(), source, into, error)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::filesystem::path> findBelow(const std::filesystem::path& base, const std::string& relative) {
  std::filesystem::path at = base;
  std::size_t start = 0;
  std::error_code code;
  while (start < relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::vector<std::filesystem::path> matches;
    for (const auto& entry : std::filesystem::directory_iterator(at, code))
      if (folded(entry.path().filename().string()) == folded(part)) matches.push_back(entry.path());
    if (code || matches.empty()) return std::nullopt;
    std::sort(matches.begin(), matches.end());
    at = matches.front();
  }
  return at;
}

std::optional<SimRoot> makeSimRoot(const std::optional<std::string>& requested, bool inPlace, std::string& error) {
  std::error_code code;
  if (requested && inPlace) {
    const std::filesystem::path path = std::filesystem::absolute(*requested, code);
    if (code || (!std::filesystem::is_directory(path, code) && !std::filesystem::create_directories(path, code))) {
      error = "cannot make the simulator folder " + *requested + (code ? ": " + code.message() : "");
      return std::nullopt;
    }
    return SimRoot{path, false, std::nullopt};
  }
  std::optional<std::filesystem::path> source;
  if (requested) {
    source = std::filesystem::absolute(*requested, code);
    if (code || !std::filesystem::is_directory(*source, code)) {
      error = "there is no simulator folder " + *requested +
              " (--sim-root reads an existing folder; with --in-place kavelsim makes it and works in it)";
      return std::nullopt;
    }
  }
  const std::optional<std::filesystem::path> scratch = makeScratch(error);
  if (!scratch) return std::nullopt;
  SimRoot root{*scratch, true, source};
  if (source && !copyModuleFiles(*source, *scratch, error)) {
    removeSimRoot(root);
    return std::nullopt;
  }
  return root;
}

std::string writeScenarioFiles(const Scenario& scenario) {
  for (const FileSetup& file : scenario.files) {
    const auto failed = [&](const std::string& what) {
      return scenario.path + ":" + std::to_string(file.line) + ": cannot " + what + " " + file.path;
    };
    const std::filesystem::path resolved = resolveSimulatorPath(file.path);
    std::error_code code;
    if (file.folder) {
      std::filesystem::create_directories(resolved, code);
      if (code || !std::filesystem::is_directory(resolved, code)) return failed("make the folder");
      continue;
    }
    if (resolved.has_parent_path()) {
      std::filesystem::create_directories(resolved.parent_path(), code);
      if (code) return failed("make the folders of");
    }
    std::ofstream out(resolved, std::ios::binary | std::ios::trunc);
    out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
    out.close();
    if (!out) return failed("write");
  }
  return {};
}

void removeSimRoot(const SimRoot& root) {
  if (!root.temporary) return;
  std::error_code code;
  std::filesystem::remove_all(root.path, code);
}

}  // namespace kavelsim
