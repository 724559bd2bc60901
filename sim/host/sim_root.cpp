#include "sim/host/sim_root.h"

#include <chrono>
#include <random>
#include <system_error>

#include "sim/host/os_calls.h"
#include "sim/os/folders.h"
#include "sim/os/system.h"

namespace kavelsim {
namespace {

constexpr int kNameAttempts = 100;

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

std::optional<SimRoot> makeSimRoot(const std::optional<std::string>& requested, std::string& error) {
  std::error_code code;
  if (requested) {
    const std::filesystem::path path = absolutePath(*requested, code);
    if (code || !makeFolders(path, code)) {
      error = "cannot make the simulator folder " + *requested + (code ? ": " + code.message() : "");
      return std::nullopt;
    }
    return SimRoot{path, false};
  }
  const std::filesystem::path base = scratchFolderParent(code);
  if (code) {
    error = "no temporary folder: " + code.message();
    return std::nullopt;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path path = base / ("kavelsim-" + randomSuffix());
    if (makeNewFolder(path, code)) return SimRoot{path, true};
  }
  error = "cannot make a temporary simulator folder in " + base.string() + (code ? ": " + code.message() : "");
  return std::nullopt;
}

std::string writeScenarioFiles(const Scenario& scenario) {
  for (const FileSetup& file : scenario.files) {
    const auto failed = [&](const std::string& what) {
      return scenario.path + ":" + std::to_string(file.line) + ": cannot " + what + " " + file.path;
    };
    const std::filesystem::path resolved = resolveSimulatorPath(file.path);
    std::error_code code;
    if (file.folder) {
      if (!makeFolders(resolved, code)) return failed("make the folder");
      continue;
    }
    if (resolved.has_parent_path() && !makeFolders(resolved.parent_path(), code)) return failed("make the folders of");
    if (!writeWholeFile(resolved, file.content)) return failed("write");
  }
  return {};
}

void removeSimRoot(const SimRoot& root) {
  if (root.temporary) removeFolder(root.path);
}

}  // namespace kavelsim
