// kavelsim's scenario parser on any text: it never fails other than with `file:line: what`, and what
// it accepts keeps its promises: paths stay inside the simulator folder, every action lies inside
// the run, and every IPC preset inside the peer's memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sim/ipc/ipc_peer.h"
#include "sim/scenario/parser.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using kavel::fuzz::require;
constexpr char kPath[] = "fuzz.scn";

// Judges the path as text, without touching the disk. A leading slash or backslash, or a colon
// anywhere, is refused, which rules out drive letters such as "C:".
bool staysInside(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  // Both separators split the path, and each part is compared whole: "a/../b" is refused at its
  // second part, while "a..b" passes. A trailing separator leaves an empty last part, which
  // compare accepts because start then equals size.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Bytes that a preset of this width covers from its offset on; a Word is four bytes here, not two.
std::uint32_t widthOf(kavelsim::IpcWidth width) {
  switch (width) {
    case kavelsim::IpcWidth::Byte:
      return 1;
    case kavelsim::IpcWidth::Word:
      return 4;
    case kavelsim::IpcWidth::Double:
      return 8;
  }
  return 0;
}

bool insideMemory(const kavelsim::IpcPreset& preset) {
  // The offset is tested first so that the subtraction cannot wrap below zero. In a memory of M
  // bytes a Double fits at M - 8 but not at M - 7.
  return preset.offset < kavelsim::IpcPeer::kMemorySize &&
         widthOf(preset.width) <= kavelsim::IpcPeer::kMemorySize - preset.offset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = kavelsim::parseScenario(text, kPath);
  if (const auto* failure = std::get_if<kavelsim::ParseFailure>(&parsed)) {
    require(failure->message.starts_with(std::string(kPath) + ":"), "a mistake is reported as file:line: what");
    return 0;
  }
  const kavelsim::Scenario& scenario = std::get<kavelsim::Scenario>(parsed);
  for (const kavelsim::FileSetup& file : scenario.files) require(staysInside(file.path), "a set-up path stays inside");
  for (const kavelsim::Expectation& expectation : scenario.expectations)
    if (expectation.kind == kavelsim::Expectation::Kind::File)
      require(staysInside(expectation.path), "an expected file's path stays inside");
  for (const kavelsim::Action& action : scenario.actions) {
    // Both ends of the span are inclusive and ticks count from zero, so in a run of 100 ticks the
    // last may be 99 at most.
    require(action.ticks.first <= action.ticks.last && action.ticks.last < scenario.runTicks,
            "an action lies inside the run");
    if (action.kind == kavelsim::Action::Kind::Ipc)
      require(insideMemory(action.preset), "an IPC action lies inside the memory");
  }
  for (const kavelsim::IpcPreset& preset : scenario.ipcPresets)
    require(insideMemory(preset), "an IPC preset lies inside the memory");
  return 0;
}
