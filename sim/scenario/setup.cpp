/*
 * Checks scenario paths, turns the parked cockpit into ordinary token actions and reads IPC
 * presets. The path check and the preset reader throw at their first mistake, so what gets past
 * them already fits. The path check looks at the text alone, not at the disk. A preset is read
 * through the caller's Reader, which must stand just after the width word and is left at the end
 * of the line.
 */
#include "sim/scenario/setup.h"

#include <cmath>
#include <utility>

#include "sim/scenario/numbers.h"

namespace kavelsim {

void checkRelativePath(const std::string& path, int line) {
  if (path.empty()) failAt(line, "empty path");
  // Shown only in a message: a set-up of thousands of paths makes none of them.
  const auto quoted = [&] { return quotedText(path, '\''); };
  if (path[0] == '/' || path[0] == '\\')
    failAt(line, "path " + quoted() + " is absolute; paths are relative to the simulator folder");
  if (path.find(':') != std::string::npos) failAt(line, "path " + quoted() + " names a drive or stream (':')");
  std::size_t start = 0;
  // Whole segments are compared, so "a/../b" fails while "a..b" passes. The <= lets the segment
  // after a last separator be looked at too, even when it is empty.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0)
      failAt(line, "path " + quoted() + " leaves the simulator folder ('..')");
    start = end + 1;
  }
}

void appendParkedCockpit(std::vector<Action>& actions, int line) {
  for (const ParkedValue& parked : kParkedCockpit) {
    Action action;
    action.kind = Action::Kind::Token;
    action.line = line;
    action.ticks = TickRange{0, 0};
    action.id = parked.token;
    action.value = parked.value;
    actions.push_back(std::move(action));
  }
}

IpcPreset parseIpcPreset(Reader& reader, const std::string& widthWord) {
  IpcPreset preset;
  preset.line = reader.line();
  std::uint32_t width = 0;
  if (widthWord == "byte") {
    preset.width = IpcWidth::Byte;
    width = 1;
  } else if (widthWord == "word") {
    preset.width = IpcWidth::Word;
    width = 4;
  } else if (widthWord == "double") {
    preset.width = IpcWidth::Double;
    width = 8;
  } else {
    failAt(reader.line(), "expected byte, word or double after ipc, found '" + shown(widthWord) + "'" +
                              didYouMean(nearestNames(widthWord, {"byte", "word", "double", "on", "off"}), "'"));
  }
  preset.offset = static_cast<std::uint32_t>(reader.integer("offset", 0, kIpcMemorySize - 1));
  // The offset is at most 65535, so the sum cannot wrap. A word at 65532 just fits; at 65533 it
  // does not.
  if (preset.offset + width > kIpcMemorySize)
    failAt(reader.line(), "ipc " + widthWord + " at " + formatOffset(preset.offset) + " runs past the 64 KiB memory");
  reader.keyword("=");
  preset.value = reader.number("value");
  if (preset.width != IpcWidth::Double) {
    // The range spans signed and unsigned readings alike: a byte may be written -1 or 255.
    const double low = preset.width == IpcWidth::Byte ? -128.0 : -2147483648.0;
    const double high = preset.width == IpcWidth::Byte ? 255.0 : 4294967295.0;
    // Written as a negated range so that nan, for which both comparisons are false, is refused as
    // well.
    if (!(preset.value >= low && preset.value <= high) || std::trunc(preset.value) != preset.value)
      failAt(reader.line(), "ipc " + widthWord + " value " + formatNumber(preset.value) + " does not fit (a whole number from " +
                                formatNumber(low) + " to " + formatNumber(high) + ")");
  }
  reader.end();
  return preset;
}

}  // namespace kavelsim
