// What a click on the tug's forward area costs over route folders of 10 to 100,000 files of ten rows,
// with names of 8 and of 200 characters, whose only near file is listed last, so that the click reads
// every file; beside it, in the same run, the file system's own cost of that work: a plain loop that
// opens each file in listing order, reads its first 64 bytes and closes it. The click is called through
// the Tug gauge's mouse areas as a host calls it; the folder is warm (read once before).
//
// TugClickCalls marks each click on standard error ("click begins" / "click ends", one write each) so
// that tests/bench/count_calls.py, running it under strace, counts the system calls of a click alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "module/gauge_abi.h"
#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_cockpit.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr int kRowsPerFile = 10;
constexpr char kFolder[] = "Gauges/TUG/";
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kDigitCount = 36;
constexpr std::size_t kNumberLength = 4;  // 36^4 names: more than the largest folder
constexpr char kExtension[] = ".dat";
constexpr std::size_t kExtensionLength = 4;

// A name of exactly `length` characters, in listing order with `index`: a filler, the index in base
// 36 (digits before letters, as the listing's upper-case fold orders them) and ".dat".
std::string routeName(std::size_t index, std::size_t length) {
  std::string number(kNumberLength, '0');
  for (std::size_t i = kNumberLength; i-- > 0; index /= kDigitCount) number[i] = kDigits[index % kDigitCount];
  const std::size_t filler = length > kNumberLength + kExtensionLength ? length - kNumberLength - kExtensionLength : 0;
  return std::string(filler, 'r') + number + kExtension;
}

// Every anchor but the last file's lies a degree or more away. The paths in listing order.
std::vector<std::string> writeRouteFolder(std::size_t files, std::size_t nameLength) {
  std::string rows;
  for (int row = 0; row < kRowsPerFile; ++row) rows += "0.0005 0.0005 0.00075 0.00075 0.0009 0.0009\n";
  std::vector<std::string> paths;
  paths.reserve(files);
  for (std::size_t i = 0; i < files; ++i) {
    const bool near = i == files - 1;
    const std::string anchor =
        near ? "0.001 0.001 50\n" : std::to_string(1 + i % 80) + ".25 " + std::to_string(i % 170) + ".5 50\n";
    paths.push_back(std::string(kFolder) + routeName(i, nameLength));
    test::TempFolder::write(paths.back(), anchor + rows);
  }
  return paths;
}

void click(GaugeHeader& tug) {
  const MouseArea& area = tug.mouseAreas[1];  // after the parent area: forward, neutral, back, ...
  const MousePosition position{30, 10};
  area.handler(&position, area.clickFlags);
}

// The same files opened, their heads read and closed: what the file system itself asks of the click.
constexpr std::size_t kHeadBytes = 64;
std::size_t headLoop(const std::vector<std::string>& paths) {
  std::size_t read = 0;
  char head[kHeadBytes];
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t got = ::read(fd, head, sizeof head);
    if (got > 0) read += static_cast<std::size_t>(got);
    ::close(fd);
  }
  return read;
}

constexpr double kFrameNanoseconds = 1e9 / 60.0;

template <typename Work>
void timeOnce(BatchTotal& total, Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  total.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  total.calls += 1;
}

void TugForwardClick(benchmark::State& state) {
  const auto files = static_cast<std::size_t>(state.range(0));
  const auto nameLength = static_cast<std::size_t>(state.range(1));
  BenchCockpit cockpit;
  const std::vector<std::string> paths = writeRouteFolder(files, nameLength);
  GaugeHeader& tug = BenchCockpit::gauge("Tug");
  click(tug);  // warm
  cockpit.host.clearEffects();
  BatchTotal clicks;
  BatchTotal plain;
  for (auto _ : state) {
    timeOnce(clicks, [&] { click(tug); });
    cockpit.host.clearEffects();
    timeOnce(plain, [&] { benchmark::DoNotOptimize(headLoop(paths)); });
  }
  state.counters["click_ms"] = clicks.nanosecondsPerCall() / 1e6;
  state.counters["open_read64_close_ms"] = plain.nanosecondsPerCall() / 1e6;
  state.counters["click/files"] = ratio(clicks, plain);
  // A frame of 60 a second is 16.7 ms: how many frames a click holds the panel thread.
  state.counters["frames"] = clicks.nanosecondsPerCall() / kFrameNanoseconds;
}
BENCHMARK(TugForwardClick)
    ->ArgNames({"files", "name"})
    ->ArgsProduct({{10, 1000, 10000, 100000}, {8, 200}})
    ->Unit(benchmark::kMillisecond);

void mark(std::string_view text) {
  if (::write(STDERR_FILENO, text.data(), text.size()) < 0) std::abort();
}

void TugClickCalls(benchmark::State& state) {
  const auto files = static_cast<std::size_t>(state.range(0));
  BenchCockpit cockpit;
  writeRouteFolder(files, static_cast<std::size_t>(state.range(1)));
  GaugeHeader& tug = BenchCockpit::gauge("Tug");
  click(tug);  // warm
  cockpit.host.clearEffects();
  for (auto _ : state) {
    mark("click begins\n");
    click(tug);
    mark("click ends\n");
    cockpit.host.clearEffects();
  }
}
BENCHMARK(TugClickCalls)->ArgNames({"files", "name"})->Args({1000, 8})->Args({1000, 200})->Iterations(5);

}  // namespace
}  // namespace kavel::bench
