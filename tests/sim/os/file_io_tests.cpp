// kavelsim's files for people: a read never waits on what stands in a file's place, and an output
// takes its place whole or not at all.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "sim/os/file_io.h"

namespace kavelsim {
namespace {

namespace fs = std::filesystem;

// Each test works in its own folder, named after the process and the test, so that suites running
// side by side do not see each other's files.
class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kavelsim-files-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run whose process id is used again may have left this folder behind, and its files
    // would show up in names().
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next line of a test runs.
  static void put(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // A file that cannot be opened reads as empty, so a match with text that is not empty also shows
  // that the file exists.
  static std::string content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every name in the folder, sorted: no temporary file may stay behind.
  std::string names(const char* sub = "") const {
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator(folder_ / sub)) sorted.insert(entry.path().filename().string());
    std::string all;
    for (const std::string& name : sorted) all += name + " ";
    return all;
  }

  fs::path folder_;
};

TEST_F(FileIoTest, OnlyARegularFileIsReadAndNothingWaits) {
  put(path("route.dat"), "0 0 50\n");
  fs::create_directory(path("folder"));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);  // no writer: opening it for reading would wait
  const struct {
    const char* name;
    FileProblem problem;
  } cases[] = {{"route.dat", FileProblem::None},
               {"missing.dat", FileProblem::Missing},
               {"folder", FileProblem::NotRegular},
               {"fifo", FileProblem::NotRegular}};
  for (const auto& c : cases) {
    // Starts at a value no case expects, so the route.dat case shows that success sets the problem
    // to None too.
    FileProblem problem = FileProblem::Unreadable;
    const std::optional<std::string> text = readWholeFile(path(c.name), &problem);
    EXPECT_EQ(problem, c.problem) << c.name;
    EXPECT_EQ(text.has_value(), c.problem == FileProblem::None) << c.name;
  }
  EXPECT_EQ(readWholeFile(path("route.dat")).value_or(""), "0 0 50\n");
  EXPECT_STREQ(problemWords(FileProblem::NotRegular), "not a regular file");
}

TEST_F(FileIoTest, AnOutputTakesItsPlaceOnlyWhenCommitted) {
  const std::string trace = path("trace.txt");
  put(trace, "earlier\n");
  {
    // The inner block ends this object's life without a commit, and the checks after it need its
    // temporary file to be gone by then.
    OutputFile out(trace);
    ASSERT_TRUE(out);
    out.stream() << "half a line";
    EXPECT_EQ(content(trace), "earlier\n") << "the earlier file stays while the new one is written";
  }  // not committed: a run that failed
  EXPECT_EQ(content(trace), "earlier\n");
  EXPECT_EQ(names(), "trace.txt ");
  {
    OutputFile out(trace);
    out.stream() << std::string(200000, 'x') << "\n";  // past the stream's own buffer
    EXPECT_TRUE(out.commit());
  }
  EXPECT_EQ(content(trace), std::string(200000, 'x') + "\n");
  EXPECT_EQ(names(), "trace.txt ");
}

// The text is 1 MiB against a limit of 64 KiB, so the write fails partway, after some of it could
// already have reached the temporary file.
TEST_F(FileIoTest, AWriteThatFailsLeavesTheEarlierFileAndNoOther) {
  const std::string report = path("report.html");
  put(report, "earlier\n");
  // A file may grow to 64 KiB here, as a full disk stops it: writes past that fail.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Only the soft limit is lowered. A process without privileges cannot raise a lowered hard limit
  // again, so the old one is kept for the restore below.
  const struct rlimit small{64 * 1024, before.rlim_max};
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // fails with an error instead, which is the "File too large" checked below.
  const auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = writeOutputFile(report, std::string(1 << 20, 'r'), "report", error);
  // The limit and the signal are put back before the first check, so that neither reporting a
  // failure nor a later test runs under them.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previousSignal);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write the report " + report + ": File too large");
  EXPECT_EQ(content(report), "earlier\n");
  EXPECT_EQ(names(), "report.html ");
}

// A new file put in the old one's place brings its own mode, so the earlier bits have to be
// carried over. 0640 is not what the common umask of 022 would give a new file (0644), so a match
// is not luck.
TEST_F(FileIoTest, AReplacedFileKeepsItsPermissionBits) {
  const std::string timeline = path("timeline.txt");
  put(timeline, "earlier\n");
  ASSERT_EQ(chmod(timeline.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(writeOutputFile(timeline, "new\n", "timeline", error)) << error;
  struct stat info {};
  ASSERT_EQ(stat(timeline.c_str(), &info), 0);
  // The mask leaves out the file type, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Renaming a new file onto the link's own path would replace the link, so the target has to be
// found first. Both links are relative and count from the folder that holds them, not from the
// working directory. The two listings at the end show that no temporary file stays beside the
// links or beside their targets.
TEST_F(FileIoTest, ASymbolicLinkStaysAndWhatItPointsToIsReplaced) {
  fs::create_directory(path("runs"));
  put(path("runs/real.wav"), "earlier");
  fs::create_symlink("runs/real.wav", path("latest.wav"));
  fs::create_symlink("runs/new.wav", path("dangling.wav"));  // points where nothing is yet
  std::string error;
  ASSERT_TRUE(writeOutputFile(path("latest.wav"), "new", "audio", error)) << error;
  ASSERT_TRUE(writeOutputFile(path("dangling.wav"), "first", "audio", error)) << error;
  EXPECT_TRUE(fs::is_symlink(path("latest.wav")));
  EXPECT_EQ(content(path("runs/real.wav")), "new");
  EXPECT_TRUE(fs::is_symlink(path("dangling.wav")));
  EXPECT_EQ(content(path("runs/new.wav")), "first");
  EXPECT_EQ(names(), "dangling.wav latest.wav runs ");
  EXPECT_EQ(names("runs"), "new.wav real.wav ");
}

// Replacing a device by rename would leave a plain file in its place, so it is written directly.
// /dev/full opens normally and fails when data is written; text this short may sit in a buffer
// until it is flushed, so that late error has to be reported too.
TEST_F(FileIoTest, WhatIsNoRegularFileIsWrittenAsItStandsAndAFolderNotAtAll) {
  std::string error;
  EXPECT_TRUE(writeOutputFile("/dev/null", "all of it", "trace", error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(writeOutputFile("/dev/full", "all of it", "trace", error));
  EXPECT_EQ(error, "cannot write the trace /dev/full: No space left on device");
  EXPECT_FALSE(writeOutputFile(folder_.string(), "x", "report", error));
  EXPECT_EQ(error, "cannot write the report " + folder_.string() + ": Is a directory");
  EXPECT_FALSE(writeOutputFile(path("no-such-folder/x.png"), "x", "picture", error));
  EXPECT_EQ(error, "cannot write the picture " + path("no-such-folder/x.png") + ": No such file or directory");
  EXPECT_EQ(names(), "");
}

// A rename needs write permission on the folder, not on the file it replaces, so a read-only file
// could be replaced without any error. The file's own permission therefore has to decide.
TEST_F(FileIoTest, AFileThatMayNotBeWrittenIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string trace = path("trace.txt");
  put(trace, "kept\n");
  ASSERT_EQ(chmod(trace.c_str(), 0444), 0);
  std::string error;
  EXPECT_FALSE(writeOutputFile(trace, "new\n", "trace", error));
  EXPECT_EQ(content(trace), "kept\n");
}

}  // namespace
}  // namespace kavelsim
