#include <string_view>

#include <gtest/gtest.h>

#include "module/recordings.h"

namespace kavel {
namespace {

// The joined texts against the literals the module has always passed: every separator in its place,
// nothing dropped at a seam, and the one zero at the end (the text's size is the literal's).
constexpr auto kCrewCommand = recordingCommand(recording_folder::kCrew, "cr_ready.wav");
constexpr auto kStewardessCommand = recordingCommand(recording_folder::kStewardess, "st_boarding.wav");
constexpr auto kSoundCommand = recordingCommand(recording_folder::kSound, "snd_1.wav");
constexpr auto kSoundPath = recordingPath(recording_folder::kSound, "ai9_start.wav");

static_assert(sizeof kCrewCommand.text == sizeof R"(play gauges\Kavel_cfg\crew\cr_ready.wav)");
static_assert(sizeof kStewardessCommand.text == sizeof R"(play gauges\Kavel_cfg\stewardess\st_boarding.wav)");
static_assert(sizeof kSoundCommand.text == sizeof R"(play gauges\Kavel_cfg\sound\snd_1.wav)");
static_assert(sizeof kSoundPath.text == sizeof R"(gauges\Kavel_cfg\sound\ai9_start.wav)");

TEST(Recordings, JoinedAsTheirLiteralForms) {
  struct Case {
    std::string_view joined;
    std::string_view literal;
  };
  const Case cases[] = {
      {kCrewCommand.text, R"(play gauges\Kavel_cfg\crew\cr_ready.wav)"},
      {kStewardessCommand.text, R"(play gauges\Kavel_cfg\stewardess\st_boarding.wav)"},
      {kSoundCommand.text, R"(play gauges\Kavel_cfg\sound\snd_1.wav)"},
      {kSoundPath.text, R"(gauges\Kavel_cfg\sound\ai9_start.wav)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.joined, c.literal);
}

}  // namespace
}  // namespace kavel
