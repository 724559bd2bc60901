// What a click on the tug's forward area costs over a route folder of 1,000 files of ten rows whose
// only near file is listed last, so that the click reads every file; beside it, in the same run, a
// plain loop that opens and scans the same files with the C library's fscanf. The click is called
// through the Tug gauge's mouse areas as a host calls it; the folder is warm (read once before).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "module/gauge_abi.h"
#include "tests/bench/batch_timer.h"
#include "tests/bench/bench_cockpit.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {
namespace {

constexpr int kRouteFiles = 1000;
constexpr int kRowsPerFile = 10;
constexpr int kClicksPerBatch = 1;  // a click reads a thousand files; one is a batch of its own
constexpr char kFolder[] = "Gauges/TUG/";

// "r0000.dat" .. "r0999.dat": every anchor but the last lies a degree or more away.
std::vector<std::string> writeRouteFolder() {
  std::vector<std::string> paths;
  for (int i = 0; i < kRouteFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "r%04d.dat", i);
    const bool near = i == kRouteFiles - 1;
    std::string text =
        near ? "0.001 0.001 50\n" : std::to_string(1 + i % 80) + ".25 " + std::to_string(i % 170) + ".5 50\n";
    for (int row = 0; row < kRowsPerFile; ++row) text += "0.0005 0.0005 0.00075 0.00075 0.0009 0.0009\n";
    test::TempFolder::write(std::string(kFolder) + name, text);
    paths.push_back(std::string(kFolder) + name);
  }
  return paths;
}

const MouseArea& forwardArea(GaugeHeader& tug) {
  return tug.mouseAreas[1];  // after the parent area: forward, neutral, back, left, centre, right
}

void click(GaugeHeader& tug) {
  const MouseArea& area = forwardArea(tug);
  const MousePosition position{30, 10};
  area.handler(&position, area.clickFlags);
}

// The same files, read with fscanf in the formats of the route files: the floor of the click's work.
int plainLoop(const std::vector<std::string>& paths) {
  int rows = 0;
  for (const std::string& path : paths) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) continue;
    float latitude = 0.0f;
    float longitude = 0.0f;
    int length = 0;
    if (std::fscanf(file, "%f %f %i", &latitude, &longitude, &length) == 3) {
      float row[6];
      while (rows < kRouteFiles * kRowsPerFile &&
             std::fscanf(file, "%f %f %f %f %f %f", &row[0], &row[1], &row[2], &row[3], &row[4], &row[5]) > 0)
        ++rows;
    }
    std::fclose(file);
  }
  return rows;
}

void TugForwardClick(benchmark::State& state) {
  BenchCockpit cockpit;
  const std::vector<std::string> paths = writeRouteFolder();
  GaugeHeader& tug = BenchCockpit::gauge("Tug");
  click(tug);  // warm
  cockpit.host.clearEffects();
  BatchTotal clicks;
  BatchTotal plain;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kClicksPerBatch; ++i) click(tug);
    clicks.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    clicks.calls += kClicksPerBatch;
    cockpit.host.clearEffects();
    const auto plainStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(plainLoop(paths));
    plain.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - plainStart);
    plain.calls += 1;
  }
  state.counters["click_ms"] = clicks.nanosecondsPerCall() / 1e6;
  state.counters["plain_fscanf_ms"] = plain.nanosecondsPerCall() / 1e6;
  state.counters["click/plain"] = ratio(clicks, plain);
}
BENCHMARK(TugForwardClick)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavel::bench
