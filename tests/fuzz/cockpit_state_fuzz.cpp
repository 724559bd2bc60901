// The cockpit state file end to end: whatever a Kavel.ini holds, the module's load and save keep
// every line that is not the module's own byte for byte (in order, with lines of their own added
// only for keys the file lacked), and every value the save writes that fits the nine characters
// the load reads comes back on the next load. The file is checked with the independent model of the
// profile convention (profile_model.h), not the platform's reader.
//
// Input: one byte per row of the file (the value the cockpit holds at the save), then the file.
//
// The file lives in memory (memory_files.h): the module's load and save and the platform's profile
// functions are the real ones, the disk beneath them is not, so that an input costs no system call.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "module/random.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/memory_files.h"
#include "tests/fuzz/profile_model.h"
#include "tests/support/fake_host.h"

namespace {

using kavel::fuzz::require;

constexpr std::size_t kRowCount = std::size(kavel::kStateRows);
constexpr std::size_t kLongestInput = 4096;
// The load reads at most nine characters of a value: "-99999999" to "999999999" come back whole.
constexpr std::int32_t kValues[] = {0, 1, -1, 7, 375, -375, 1234, 7700, 12345, 99999999, -99999999, 999999999,
                                    -2147483647, 2147483647, 1000000000, 9999};
constexpr std::size_t kValueCount = std::size(kValues);

bool fitsTheField(std::int32_t value) { return value >= -99999999 && value <= 999999999; }

// Rows whose variables the parked time changes at load.
bool changedByParkedTime(const kavel::StateRow& row) {
  const std::string_view key(row.key);
  return key == "GMK_p" || key == "AGB1" || key == "AGB2";
}

// The digits of a number as the load sets them.
std::vector<double> digitsOf(std::int32_t value, std::uint8_t count) {
  std::vector<double> digits;
  std::int32_t divisor = count == 3 ? 100 : 1000;
  for (std::uint8_t i = 0; i < count; ++i, divisor /= 10)
    digits.push_back(static_cast<double>(i == 0 ? value / divisor : (value / divisor) % 10));
  return digits;
}

// Is this line the one the module reads and writes for some row: the first key of its name in the
// first section of the row's name?
std::vector<bool> modulesLines(const std::vector<kavel::fuzz::ModelLine>& lines) {
  std::vector<bool> theModules(lines.size(), false);
  for (const kavel::StateRow& row : kavel::kStateRows) {
    const kavel::fuzz::ModelEntry entry = kavel::fuzz::modelFind(lines, row.section, row.key);
    if (entry.key >= 0) theModules[static_cast<std::size_t>(entry.key)] = true;
  }
  const kavel::fuzz::ModelEntry time = kavel::fuzz::modelFind(lines, kavel::kSectionSystem, kavel::kKeyTime);
  if (time.key >= 0) theModules[static_cast<std::size_t>(time.key)] = true;
  return theModules;
}

std::vector<std::string> otherLines(std::string_view text) {
  const std::vector<kavel::fuzz::ModelLine> lines = kavel::fuzz::modelLines(text);
  const std::vector<bool> theModules = modulesLines(lines);
  std::vector<std::string> others;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (theModules[i]) continue;
    // Without its line break: the file's last line gains one when a key is added after it.
    std::size_t end = lines[i].end;
    if (end < text.size() && text[end] == '\n' && end > lines[i].begin && text[end - 1] == '\r') --end;
    others.emplace_back(text.substr(lines[i].begin, end - lines[i].begin));
  }
  return others;
}

// Whether `kept` appear in `all` in the same order.
bool inOrder(const std::vector<std::string>& kept, const std::vector<std::string>& all) {
  std::size_t at = 0;
  for (const std::string& line : all)
    if (at < kept.size() && line == kept[at]) ++at;
  return at == kept.size();
}

}  // namespace

// An input allocates far less than this, so a use after free within one is still caught; the default
// quarantine of 256 MiB would hold every input's memory apart and make each touch fresh pages.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kRowCount || size > kLongestInput) return 0;
  const std::string before(reinterpret_cast<const char*>(data) + kRowCount, size - kRowCount);
  kavel::fuzz::resetMemoryFiles(kavel::kStateFilePath, before);
  std::vector<std::int32_t> saved(kRowCount);
  {
    kavel::test::FakeHost host;
    kavel::resetRandomSequenceForTests();
    kavel::loadCockpitState();
    for (std::size_t r = 0; r < kRowCount; ++r) {
      const kavel::StateRow& row = kavel::kStateRows[r];
      saved[r] = kValues[data[r] % kValueCount];
      const std::vector<double> digits =
          row.variableCount == 1 ? std::vector<double>{static_cast<double>(saved[r])} : digitsOf(saved[r], row.variableCount);
      for (std::uint8_t v = 0; v < row.variableCount; ++v)
        host.services.setNamedVariableValue(host.create(row.variables[v]), digits[v]);
    }
    kavel::saveCockpitState();
  }
  const std::string after = kavel::fuzz::memoryFile(kavel::kStateFilePath);
  require(inOrder(otherLines(before), otherLines(after)), "every line that is not the module's keeps its bytes");

  kavel::test::FakeHost host;
  kavel::resetRandomSequenceForTests();
  kavel::loadCockpitState();
  for (std::size_t r = 0; r < kRowCount; ++r) {
    const kavel::StateRow& row = kavel::kStateRows[r];
    if (!fitsTheField(saved[r]) || changedByParkedTime(row)) continue;
    const std::vector<double> digits =
        row.variableCount == 1 ? std::vector<double>{static_cast<double>(saved[r])} : digitsOf(saved[r], row.variableCount);
    for (std::uint8_t v = 0; v < row.variableCount; ++v)
      require(host.value(row.variables[v]) == digits[v], "a saved value that fits the field reads back");
  }
  return 0;
}
