// The simulator folders of runs now gone are bounded: the newest stay, the folders of running runs and
// every other entry are never touched.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/host/sim_root.h"
#include "sim/os/system.h"

namespace kavelsim {
namespace {

namespace fs = std::filesystem;

// This process's id with another start time: a run that had this id and is gone.
std::string goneOwner() {
  const std::string& owner = os::temporaryOwner();
  return owner.substr(0, owner.rfind('.')) + ".1";
}

class KeptFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = fs::temp_directory_path() / ("kavelsim-kept-test-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(parent_);
    fs::create_directories(parent_);
  }
  void TearDown() override { fs::remove_all(parent_); }

  // A folder as a run makes it, last written `age` minutes ago.
  fs::path folder(const std::string& name, int age) const {
    const fs::path path = parent_ / name;
    fs::create_directory(path);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(age));
    return path;
  }
  std::set<std::string> names() const {
    std::set<std::string> all;
    for (const auto& entry : fs::directory_iterator(parent_)) all.insert(entry.path().filename().string());
    return all;
  }

  fs::path parent_;
};

TEST_F(KeptFoldersTest, TheNewestOfTheGoneRunsStayAndNoOtherEntryIsTouched) {
  std::set<std::string> wanted;
  // 25 gone runs, the first the newest.
  for (int i = 0; i < 25; ++i) {
    const std::string name = "kavelsim-" + goneOwner() + "-" + std::to_string(100000000000 + i);
    folder(name, 10 + i);
    if (i < static_cast<int>(kKeptFolders) - 1) wanted.insert(name);
  }
  const std::string running = "kavelsim-" + os::temporaryOwner() + "-a0a0a0a0a0a0";
  const std::vector<std::string> others = {"kavelsim-0123456789ab",  // an older name: its run cannot be told
                                           "kavelsim-" + goneOwner(), "kavelsim-notes", "mine"};
  folder(running, 1000);
  for (const std::string& name : others) folder(name, 2000);
  std::ofstream(parent_ / ("kavelsim-" + goneOwner() + "-f1f1f1f1f1f1")) << "a file, not a folder";
  fs::create_directory_symlink(parent_ / "mine", parent_ / ("kavelsim-" + goneOwner() + "-e1e1e1e1e1e1"));
  // The folder this run keeps, old as it is, counts as the newest.
  const fs::path kept = folder("kavelsim-" + goneOwner() + "-d1d1d1d1d1d1", 5000);

  boundKeptFolders(parent_, kKeptFolders, kept);
  wanted.insert({running, kept.filename().string(), "kavelsim-" + goneOwner() + "-f1f1f1f1f1f1",
                 "kavelsim-" + goneOwner() + "-e1e1e1e1e1e1"});
  wanted.insert(others.begin(), others.end());
  EXPECT_EQ(names(), wanted);
  EXPECT_TRUE(fs::is_directory(parent_ / "mine"));
}

TEST_F(KeptFoldersTest, FewerThanTheBoundAllStay) {
  for (int i = 0; i < 3; ++i) folder("kavelsim-" + goneOwner() + "-00000000000" + std::to_string(i), i);
  boundKeptFolders(parent_, kKeptFolders);
  EXPECT_EQ(names().size(), 3u);
  boundKeptFolders(parent_, 1);
  EXPECT_EQ(names(), (std::set<std::string>{"kavelsim-" + goneOwner() + "-000000000000"}));
}

}  // namespace
}  // namespace kavelsim
