// The panel interface's notes against the module: the recordings listed are those the module's sources
// name, every name and token of the catalogue has its note, and none is listed twice.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sim/interface/crew_flow.h"
#include "sim/interface/known_names.h"
#include "sim/interface/panel_interface.h"
#include "sim/interface/panel_interface_data.h"
#include "sim/interface/recordings.h"

namespace kavelsim {
namespace {

// Each recording file the logic folders' sources name.
std::set<std::string> recordingsInSources() {
  std::set<std::string> found;
  const std::regex recording(R"(([A-Za-z0-9_]+\.wav))");
  for (const char* folder : {"crew", "cabin", "systems", "tug", "module"}) {
    const std::filesystem::path path = std::filesystem::path(KAVELSIM_SOURCE_DIR) / folder;
    if (!std::filesystem::exists(path)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      std::ifstream file(entry.path());
      const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), recording), end; it != end; ++it) found.insert((*it)[1]);
    }
  }
  return found;
}

TEST(PanelInterface, ListsEveryRecordingTheModulePlays) {
  std::set<std::string> listed;
  for (const std::string& folder : recordingFolders()) {
    std::ostringstream list;
    ASSERT_TRUE(printRecordingList(list, folder));
    std::istringstream lines(list.str());
    for (std::string line; std::getline(lines, line);)
      if (const std::size_t tab = line.find('\t'); tab != std::string::npos) {
        EXPECT_TRUE(listed.insert(line.substr(0, tab)).second) << line;
      }
  }
  const std::set<std::string> played = recordingsInSources();
  ASSERT_FALSE(played.empty());
  for (const std::string& file : played) EXPECT_TRUE(listed.contains(file)) << file << " is played but not listed";
  for (const std::string& file : listed) EXPECT_TRUE(played.contains(file)) << file << " is listed but never played";
}

TEST(PanelInterface, EveryNameAndTokenHasItsNote) {
  std::set<std::string> noted;
  for (const auto& note : interface::kLookedUpNotes) EXPECT_TRUE(noted.insert(note.name).second) << note.name;
  for (const auto& note : interface::kCreatedNotes) EXPECT_TRUE(noted.insert(note.name).second) << note.name;
  for (const KnownVariable& variable : knownVariables())
    if (!variable.createdByModule || variable.testedBy != kNoUser || variable.writtenBy != kNoUser) {
      EXPECT_TRUE(noted.contains(variable.name)) << variable.name << " has no note";
    }
  for (const std::string& name : noted) EXPECT_TRUE(isKnownVariableName(name)) << name << " is not in the catalogue";
  std::set<std::uint32_t> tokens;
  for (const auto& note : interface::kTokenNotes) EXPECT_TRUE(tokens.insert(note.id).second) << note.id;
  for (const KnownToken& token : knownTokens()) EXPECT_TRUE(tokens.contains(token.id)) << "token " << token.id;
  EXPECT_EQ(tokens.size(), knownTokens().size());
}


// The phase each crew recording shows (the timeline's headings) is the one the crew's flow gives it:
// an announcement shows its phase (the last card the landing it leads to), a phase's closing callout
// the phase that follows.
TEST(PanelInterface, RecordingsShowThePhasesOfTheCrewsFlow) {
  for (const flow::CrewPhase& phase : flow::kCrewPhases) {
    if (phase.announcement != nullptr) {
      EXPECT_EQ(phaseShownBy(phase.announcement), phase.next < 0 ? 18 : phase.number) << phase.announcement;
    }
    if (phase.endRecording != nullptr) {
      EXPECT_EQ(phaseShownBy(phase.endRecording), phase.next) << phase.endRecording;
    }
  }
  for (const Recording& recording : recordings()) {
    EXPECT_FALSE(std::string(recording.words).empty()) << recording.file;
    EXPECT_FALSE(std::string(recording.when).empty()) << recording.file;
  }
}

// The recordings' timings as the module makes them, from the tables the cabin's and the tug's unit tests
// hold against the module: a delay of d loaded in a call plays d - 1 calls later; the tug's count starts
// at -(r mod spread) in the round of the click and plays its calls at the counts of the table.
const Recording& recordingNamed(const char* file) {
  for (const Recording& recording : recordings())
    if (std::string(recording.file) == file) return recording;
  ADD_FAILURE() << file << " is not listed";
  return recordings().front();
}

std::string callsRange(std::int64_t soonest, std::int64_t latest) {
  return std::to_string(soonest) + " to " + std::to_string(latest) + " calls after";
}

TEST(PanelInterface, RecordingsTellTheTimingsOfTheCabinAndTheTug) {
  for (const flow::CabinPhase& phase : flow::kCabinPhases) {
    if (phase.announcement == nullptr) continue;
    const flow::Delay delay = phase.longDelay ? flow::kCabinLongDelay : flow::kCabinShortDelay;
    std::string when = recordingNamed(phase.announcement).when;
    // "as st_turb, ...": the one it stands in for tells the delay.
    if (when.rfind("as ", 0) == 0) when = recordingNamed((when.substr(3, when.find(',') - 3) + ".wav").c_str()).when;
    EXPECT_EQ(when.rfind(callsRange(delay.base - 1, delay.base + delay.spread - 2), 0), 0u) << phase.announcement << ": " << when;
  }
  const flow::TugCalls& tug = flow::kTugCalls;
  const std::string brake = recordingNamed("gnd_pboff.wav").when;
  EXPECT_NE(brake.find(callsRange(tug.brakeCallAt - 1, tug.brakeCallAt + tug.startDelaySpread - 2) + " the click on its lever"),
            std::string::npos) << brake;
  EXPECT_NE(brake.find(std::to_string(tug.stopBrakeCallAt) + " calls after the tow reaches its anchor (" +
                       std::to_string(tug.stopBrakeCallAt - 1) + " after the lever to neutral)"),
            std::string::npos) << brake;
  const std::string push = recordingNamed("gnd_pbon.wav").when;
  EXPECT_NE(push.find(callsRange(tug.pushCallAt - 1, tug.pushCallAt + tug.startDelaySpread - 2) + " the click on its lever"),
            std::string::npos) << push;
}

}  // namespace
}  // namespace kavelsim
