// A save killed at any moment (the simulator crashing, the machine losing power while the module
// ends) must leave a file that the next start reads: every key with its old line or its new one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "module/catalogue.h"
#include "module/gauge_logic.h"
#include "tests/persistence/state_fixture.h"

namespace kavel {
namespace {

using test::StateTest;
using test::TempFolder;

constexpr int kRounds = 25;
constexpr auto kChildLifetime = std::chrono::seconds(10);  // a child nobody kills stops by itself

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Temp files that a killed save left beside the state file.
int leftoverTempFiles() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("gauges/Kavel_cfg"))
    count += entry.path().filename().string().front() == '.';
  return count;
}

class InterruptedSaveTest : public StateTest {
 protected:
  // Every value of the file differs between the two sets: sign +1 and sign -1.
  void setEveryVariable(double sign) {
    double single = 1;
    for (const StateRow& row : kStateRows) {
      if (row.variableCount == 1) setVariable(row.variables[0], sign * single++);
      for (std::uint8_t i = 0; row.variableCount > 1 && i < row.variableCount; ++i)
        setVariable(row.variables[i], sign * (i + 1));
    }
  }
};

TEST_F(InterruptedSaveTest, EveryKeyKeepsItsOldOrItsNewLine) {
  writeStateFile("; hand-made\n[Sound]\nVolume=80\n");
  loadCockpitState();
  setEveryVariable(+1);
  saveCockpitState();
  const std::vector<std::string> oldLines = linesOf(stateFile());
  const auto started = std::chrono::steady_clock::now();
  setEveryVariable(-1);
  saveCockpitState();
  const auto saveTime = std::chrono::steady_clock::now() - started;
  const std::vector<std::string> newLines = linesOf(stateFile());
  ASSERT_EQ(oldLines.size(), newLines.size());

  std::mt19937 random(20060606);
  const auto window = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 2 + 1;
  std::uniform_int_distribution<long long> delay(0, window);
  int interruptedMidway = 0;
  int leftovers = 0;
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      const auto deadline = std::chrono::steady_clock::now() + kChildLifetime;
      if (write(ready[1], "r", 1) != 1) _exit(1);
      while (std::chrono::steady_clock::now() < deadline) {
        setEveryVariable(+1);
        saveCockpitState();
        setEveryVariable(-1);
        saveCockpitState();
      }
      _exit(0);
    }
    close(ready[1]);
    char signal = 0;
    const bool childRuns = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(childRuns);

    const std::vector<std::string> lines = linesOf(stateFile());
    ASSERT_EQ(lines.size(), oldLines.size()) << "round " << round;
    bool anyOld = false;
    bool anyNew = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i] == oldLines[i] || lines[i] == newLines[i]) << "round " << round << ": " << lines[i];
      anyOld = anyOld || (lines[i] == oldLines[i] && lines[i] != newLines[i]);
      anyNew = anyNew || (lines[i] == newLines[i] && lines[i] != oldLines[i]);
    }
    if (anyOld && anyNew) ++interruptedMidway;
    // At most the one temp file of the save that was killed: the child's first save removed those
    // of the rounds before.
    const int left = leftoverTempFiles();
    EXPECT_LE(left, 1) << "round " << round;
    leftovers += left;
  }
  // The kills did land inside saves, not only between them.
  EXPECT_GT(interruptedMidway, 0);
  // The first save of the file by a later process (the next flight; values unlike both sets, so
  // it writes) takes away what the last killed one left.
  const pid_t next = fork();
  ASSERT_GE(next, 0);
  if (next == 0) {
    setEveryVariable(+2);
    saveCockpitState();
    _exit(0);
  }
  int status = 0;
  waitpid(next, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(leftoverTempFiles(), 0) << leftovers << " temp files were left by the killed saves";
  RecordProperty("leftover_temp_files", leftovers);
}

}  // namespace
}  // namespace kavel
