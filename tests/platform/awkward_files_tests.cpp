// Files in the simulator folder that are not what they should be: a FIFO or other non-regular file
// where the cockpit state file or a route file belongs, a state file its user may not write, lines
// ended by a carriage return alone, and temp files that a save cut short left behind.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace kavel {
namespace {

using test::TempFolder;

constexpr char kPath[] = "gauges/Kavel_cfg/Kavel.ini";
constexpr char kFolder[] = "gauges/Kavel_cfg";
// An open that blocks is a hang: the alarm turns it into a failed test.
constexpr unsigned kSecondsBeforeHang = 10;
constexpr uid_t kNobody = 65534;

std::string read(const char* section, const char* key, const char* path = kPath) {
  char buffer[64];
  platform::profileRead(section, key, "dflt", buffer, sizeof buffer, path);
  return buffer;
}

std::vector<std::string> hiddenEntries(const char* folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename().string());
  return names;
}

TEST(AwkwardFiles, AFifoInPlaceOfTheStateFileOrARouteFileReadsAsMissingWithoutBlocking) {
  TempFolder folder;
  TempFolder::makeFolder(kFolder);
  TempFolder::makeFolder("Gauges/TUG");
  ASSERT_EQ(mkfifo(kPath, 0644), 0);
  ASSERT_EQ(mkfifo("Gauges/TUG/route.dat", 0644), 0);
  alarm(kSecondsBeforeHang);
  EXPECT_EQ(read("Panel", "ARK1_L"), "dflt");
  platform::profileWrite("Panel", "ARK1_L", "375", kPath);
  EXPECT_EQ(platform::textOpen("gauges\\tug\\ROUTE.DAT"), nullptr);
  alarm(0);
  struct stat info {};
  ASSERT_EQ(lstat(kPath, &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "what stands in the file's place is left as it is";
  EXPECT_TRUE(hiddenEntries(kFolder).empty());
  EXPECT_EQ(platform::textOpen("/dev/null"), nullptr);  // a device is no route file either
}

// Run in a child process as a user who is not root (root may write any file), and judged by its
// exit status: 0 when the file was refused and kept, 1 when it was replaced, 2 when the child could
// not become that user.
int writeAsAnotherUser(const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    if (chdir(folder.c_str()) != 0) _exit(2);
    TempFolder::write(kPath, "[Panel]\nARK1_L=375\n");
    if (chmod(kPath, 0444) != 0) _exit(2);
    platform::profileWrite("Panel", "ARK1_L", "400", kPath);
    platform::profileWrite("Panel", "GMK_p", "1", kPath);
    const bool kept = TempFolder::read(kPath) == "[Panel]\nARK1_L=375\n" && hiddenEntries(kFolder).empty();
    _exit(kept ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AwkwardFiles, AReadOnlyStateFileIsNotReplacedForAUserWhoMayNotWriteIt) {
  TempFolder folder;
  TempFolder::makeFolder(kFolder);
  // The other user works in this folder: it may enter it and make files in it.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod("gauges", 0777), 0);
  ASSERT_EQ(chmod(kFolder, 0777), 0);
  const int result = writeAsAnotherUser(folder.path());
  if (result == 2) GTEST_SKIP() << "cannot run as a user who is not root here (setuid to " << kNobody << " failed)";
  EXPECT_EQ(result, 0) << "the read-only file was replaced";
}

TEST(AwkwardFiles, LinesEndedByACarriageReturnAloneAreLinesOfTheirOwn) {
  TempFolder folder;
  const struct {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* text;
    const char* after;
  } cases[] = {
      {"a value", "[Panel]\rARK1_L=375\rGMK_p=1\r", "Panel", "ARK1_L", "400", "[Panel]\rARK1_L=400\rGMK_p=1\r"},
      {"the last key", "[Panel]\rARK1_L=375\rGMK_p=1", "Panel", "GMK_p", "0", "[Panel]\rARK1_L=375\rGMK_p=0"},
      {"a new key", "[Panel]\rARK1_L=375\r[Crew]\rFailure=1\r", "Panel", "GMK_p", "1",
       "[Panel]\rARK1_L=375\rGMK_p=1\r[Crew]\rFailure=1\r"},
      {"a new section", "[Panel]\rARK1_L=375\r", "3D", "Crew", "1", "[Panel]\rARK1_L=375\r[3D]\rCrew=1\r"},
      {"mixed line ends", "[Panel]\r\nARK1_L=375\rGMK_p=1\n", "Panel", "GMK_p", "2", "[Panel]\r\nARK1_L=375\rGMK_p=2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::write(kPath, c.before);
    EXPECT_EQ(read("Panel", "ARK1_L"), "375");
    platform::profileWrite(c.section, c.key, c.text, kPath);
    EXPECT_EQ(TempFolder::read(kPath), c.after);
    EXPECT_EQ(read(c.section, c.key), c.text);
  }
}

TEST(AwkwardFiles, TheFirstSaveOfAProcessRemovesTempFilesOfACutShortSaveButNotThoseOfASaveStillGoingOn) {
  TempFolder folder;
  TempFolder::write(kPath, "[Panel]\nARK1_L=375\n");
  // A process that is gone: a child that has been waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string ofGone = ".Kavel.ini." + std::to_string(gone) + ".0.tmp";
  const std::string ofLiving = ".Kavel.ini." + std::to_string(getppid()) + ".0.tmp";
  const std::string ofAnother = ".Other.ini." + std::to_string(gone) + ".0.tmp";
  for (const std::string& name : {ofGone, ofLiving, ofAnother}) TempFolder::write(std::string(kFolder) + "/" + name, "[Pan");

  platform::profileWrite("Panel", "ARK1_L", "400", kPath);
  EXPECT_EQ(TempFolder::read(kPath), "[Panel]\nARK1_L=400\n");
  std::vector<std::string> left = hiddenEntries(kFolder);
  std::sort(left.begin(), left.end());
  std::vector<std::string> kept{ofLiving, ofAnother};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
}

}  // namespace
}  // namespace kavel
