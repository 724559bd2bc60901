// Where the module's recordings lie, and the joiner that makes their paths and command strings when
// the module is compiled. The root and each recording folder are written here once; a logic folder's
// recordings.h names only its files.
#ifndef KAVEL_MODULE_RECORDINGS_H
#define KAVEL_MODULE_RECORDINGS_H

#include <cstddef>

namespace kavel {

// Relative to the simulator's main folder, as the simulator's sound calls take a path.
inline constexpr char kRecordingRoot[] = R"(gauges\Kavel_cfg\)";

// The folders under the root.
namespace recording_folder {
inline constexpr char kCrew[] = "crew";  // the flight engineer, the co-pilot, the checklist cards, the mechanic
inline constexpr char kStewardess[] = "stewardess";
inline constexpr char kSound[] = "sound";  // the cockpit's running sounds, clicks and requested sounds
}  // namespace recording_folder

// A text made when the module is compiled, passed wherever a C string is.
template <std::size_t Size>
struct JoinedText {
  char text[Size];
  constexpr operator const char*() const { return text; }
};

// The parts one after the other, with the one terminating zero of the last.
template <std::size_t... Sizes>
consteval JoinedText<(Sizes + ...) - sizeof...(Sizes) + 1> joinText(const char (&... parts)[Sizes]) {
  JoinedText<(Sizes + ...) - sizeof...(Sizes) + 1> joined{};
  std::size_t at = 0;
  const auto append = [&joined, &at](const char* part, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i) joined.text[at++] = part[i];
  };
  (append(parts, Sizes), ...);
  return joined;
}

inline constexpr char kFolderSeparator[] = R"(\)";
inline constexpr char kPlayVerb[] = "play ";  // a multimedia command that plays its file to the end

// "gauges\Kavel_cfg\<folder>\<file>": the path of a wave for the module's wave channel.
template <std::size_t FolderSize, std::size_t FileSize>
consteval auto recordingPath(const char (&folder)[FolderSize], const char (&file)[FileSize]) {
  return joinText(kRecordingRoot, folder, kFolderSeparator, file);
}

// "play gauges\Kavel_cfg\<folder>\<file>": the command string that plays it beside the wave channel.
template <std::size_t FolderSize, std::size_t FileSize>
consteval auto recordingCommand(const char (&folder)[FolderSize], const char (&file)[FileSize]) {
  return joinText(kPlayVerb, kRecordingRoot, folder, kFolderSeparator, file);
}

}  // namespace kavel

#endif
