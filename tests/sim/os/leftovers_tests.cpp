// What kavelsim leaves in a folder: a killed run's temporary outputs go with the next output made there,
// a running run's and a user's files stay; a scenario's folders are made level by level.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/os/file_io.h"
#include "sim/os/folders.h"
#include "sim/os/system.h"

namespace kavelsim {
namespace {

namespace fs = std::filesystem;

// This process's owner with another start time: the same id, reused by a process now gone.
std::string reusedId() {
  const std::string& owner = os::temporaryOwner();
  return owner.substr(0, owner.rfind('.')) + ".1";
}

// The owner of a process id that cannot be running (past the kernel's largest).
std::string goneId() {
  const std::string& owner = os::temporaryOwner();
  return owner.substr(0, owner.find('.')) + ".4294967295.1";
}

// The parent process's own owner words: a process that is running.
std::string parentId() {
  std::ifstream stat("/proc/" + std::to_string(getppid()) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t number = 3;  // the state, after the name
  std::string start;
  for (std::size_t at = line.rfind(')') + 2; at < line.size() && number <= 22; ++at) {
    if (line[at] == ' ') {
      ++number;
    } else if (number == 22) {
      start.push_back(line[at]);
    }
  }
  const std::string& owner = os::temporaryOwner();
  return owner.substr(0, owner.find('.')) + "." + std::to_string(getppid()) + "." + start;
}

class LeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kavelsim-leftovers-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void put(const std::string& name) const { std::ofstream(path(name), std::ios::binary) << "left"; }
  std::set<std::string> names() const {
    std::set<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder_)) all.insert(entry.path().filename().string());
    return all;
  }

  fs::path folder_;
};

TEST(TemporaryOwner, OnlyAProcessKnownToBeGoneIsGone) {
  const struct {
    std::string owner;
    bool gone;
  } cases[] = {
      {os::temporaryOwner(), false},  // this very process
      {parentId(), false},            // a running one
      {reusedId(), true},             // its id, but another start: the process that had it is gone
      {goneId(), true},               // no such process
      {"1." + goneId().substr(goneId().find('.') + 1), false},  // another PID namespace: cannot tell
      {"12345", false},               // an older name without a start time
      {"w.12.34", false},             // another system's
      {"", false},
      {"..", false},
      {"4026531836.12a.5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(os::ownerGone(c.owner), c.gone) << "'" << c.owner << "'";
}

TEST_F(LeftoversTest, TheNextOutputRemovesTheTemporaryFilesOfGoneRunsAndNothingElse) {
  const std::string gone = ".trace.txt.kavelsim-" + goneId() + "-0.tmp";
  const std::string reused = ".report.html.kavelsim-" + reusedId() + "-12.tmp";
  const std::vector<std::string> staying = {
      ".trace.txt.kavelsim-" + parentId() + "-3.tmp",   // a running run's
      ".trace.txt.kavelsim-" + os::temporaryOwner() + "-900.tmp",  // this run's own
      ".trace.txt.kavelsim-12345-0.tmp",                 // an older name that tells no start time
      "trace.txt.kavelsim-" + goneId() + "-0.tmp",       // not hidden: not one kavelsim makes
      ".trace.txt.kavelsim-" + goneId() + "-x.tmp",      // no count
      ".trace.txt.kavelsim-" + goneId() + "-0.tmp.keep",  // another ending
      "notes.txt",
  };
  put(gone);
  put(reused);
  for (const std::string& name : staying) put(name);
  // A gone run's name on a folder and on a link: neither is a temporary file kavelsim made.
  const std::string folder = ".timeline.txt.kavelsim-" + goneId() + "-1.tmp";
  const std::string link = ".track.csv.kavelsim-" + goneId() + "-2.tmp";
  fs::create_directory(path(folder));
  fs::create_symlink("notes.txt", path(link));

  std::string error;
  ASSERT_TRUE(writeOutputFile(path("timeline.txt"), "new\n", "timeline", error)) << error;
  std::set<std::string> wanted(staying.begin(), staying.end());
  wanted.insert({folder, link, "timeline.txt"});
  EXPECT_EQ(names(), wanted);
}

TEST_F(LeftoversTest, AFileOfTheRunItselfStaysWhileItIsWritten) {
  OutputFile trace(path("trace.txt"));
  ASSERT_TRUE(trace);
  trace.stream() << "going on\n";
  std::string error;
  ASSERT_TRUE(writeOutputFile(path("report.html"), "r", "report", error)) << error;
  ASSERT_TRUE(trace.commit());
  EXPECT_EQ(names(), (std::set<std::string>{"report.html", "trace.txt"}));
}

class FolderMakerTest : public LeftoversTest {
 protected:
  void SetUp() override {
    LeftoversTest::SetUp();
    before_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(before_);
    LeftoversTest::TearDown();
  }
  fs::path before_;
};

TEST_F(FolderMakerTest, EachLevelIsMadeOnceAndReportedAsItIsMade) {
  FolderMaker maker;
  std::vector<std::string> made;
  const FolderMaker::Made heard = [&](const fs::path& folder) { made.push_back(folder.generic_string()); };
  std::error_code error;
  fs::create_directories("a/b");
  ASSERT_TRUE(maker.makeFolders("a/b/c/d", heard, error)) << error.message();
  ASSERT_TRUE(maker.writeFile("a/b/c/d/x.dat", "one\n", heard, error)) << error.message();
  ASSERT_TRUE(maker.writeFile("a/b/c/y.dat", "two\n", heard, error)) << error.message();  // back up a level
  ASSERT_TRUE(maker.writeFile("a/./e//z.dat", "three\n", heard, error)) << error.message();
  ASSERT_TRUE(maker.writeFile("top.dat", "", heard, error)) << error.message();
  EXPECT_EQ(made, (std::vector<std::string>{"a/b/c", "a/b/c/d", "a/e"}));
  EXPECT_TRUE(fs::is_regular_file("a/b/c/d/x.dat"));
  EXPECT_EQ(fs::file_size("a/b/c/y.dat"), 4u);
  EXPECT_EQ(fs::file_size("a/e/z.dat"), 6u);
  EXPECT_EQ(fs::file_size("top.dat"), 0u);
}

TEST_F(FolderMakerTest, TwoThousandLevelsAreMadeAndAFileInAFoldersPlaceIsNamed) {
  constexpr int kLevels = 2000;
  fs::path deep;
  for (int i = 0; i < kLevels; ++i) deep /= std::string(1, static_cast<char>('a' + i % 26));
  FolderMaker maker;
  int made = 0;
  std::error_code error;
  ASSERT_TRUE(maker.writeFile(deep / "x.dat", "deep\n", [&](const fs::path&) { ++made; }, error)) << error.message();
  EXPECT_EQ(made, kLevels);
  EXPECT_TRUE(fs::is_regular_file(deep / "x.dat"));

  std::ofstream("plain") << "a file";
  EXPECT_FALSE(maker.makeFolders("plain/below", nullptr, error));
  EXPECT_EQ(error, std::errc::not_a_directory);
  EXPECT_FALSE(maker.writeFile("a", "x", nullptr, error));
  EXPECT_EQ(error, std::errc::is_a_directory);
}

}  // namespace
}  // namespace kavelsim
