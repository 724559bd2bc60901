// A soak of the whole module in kavelsim's host: all eight gauges for many ticks while every token
// and named variable the module reads takes random values (NaN, both infinities, ±1e300, the round
// values its thresholds stand on, and plain noise), with clicks on the tug's panel now and then.
// Run under the sanitizers it shows what any of those values can do; on its own it checks that
// every trace line, in both forms, is well-formed, and that memory stays flat. With --ground the run
// has kavelsim's ground model, which hears the tug's key events and meets the same random position
// and heading tokens.
//
//   kavel_soak MODULE TICKS [SEED] [--ground]   exit 0 when all held, 1 with what broke on standard error
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "module/catalogue.h"
#include "sim/flight/flight.h"
#include "sim/scenario/parser.h"
#include "sim/trace/trace.h"
#include "tests/sim/soak/json_check.h"

namespace kavelsim {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The values thresholds stand on, and just beside them.
constexpr double kRoundValues[] = {0,   -0.0, 0.5,  1,    2,    3,    4,    5,    9,    10,   15,   20,   25,
                                   30,  40,   50,   60,   70,   80,   90,   100,  120,  150,  160,  180,  200,
                                   250, 300,  350,  400,  500,  600,  800,  1000, 1500, 2000, 3000, 5000, 10000};
constexpr double kExtremes[] = {kNaN, kInf, -kInf, 1e300, -1e300, 2147483648.0, -2147483649.0, 4294967296.0};
constexpr int kTokensPerTick = 4;
constexpr int kVariablesPerTick = 2;
constexpr int kClicks = 200;
constexpr int kTugWidth = 200;
constexpr int kTugHeight = 120;
// Memory is compared between these two points of the run, once everything has been touched.
constexpr double kSettledShare = 0.2;
constexpr long kMostGrowthKilobytes = 4096;

class RandomCockpit final : public TickWatcher {
 public:
  RandomCockpit(std::uint64_t seed, std::int64_t ticks) : random_(seed), ticks_(ticks) {
    for (const kavel::NamedVariableInfo& info : kavel::kLookedUpVariables) names_.emplace_back(info.name);
    for (const kavel::NamedVariableInfo& info : kavel::kCreatedVariables) names_.emplace_back(info.name);
  }

  void startOfTick(std::int64_t tick, PanelHost& host) override {
    for (int i = 0; i < kTokensPerTick; ++i)
      host.setToken(kavel::kTokens[pick(std::size(kavel::kTokens))].id, value());
    for (int i = 0; i < kVariablesPerTick; ++i) host.setFromPanel(names_[pick(names_.size())], value());
    if (tick == static_cast<std::int64_t>(static_cast<double>(ticks_) * kSettledShare)) settled_ = residentKilobytes();
  }
  void endOfTick(std::int64_t, const PanelHost&) override {}

  long settled() const { return settled_; }

  static long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
  }

 private:
  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
  double value() {
    switch (pick(4)) {
      case 0: return kExtremes[pick(std::size(kExtremes))];
      case 1: return kRoundValues[pick(std::size(kRoundValues))];
      case 2: return -kRoundValues[pick(std::size(kRoundValues))];
      default: return std::uniform_real_distribution<double>(-1000.0, 20000.0)(random_);
    }
  }

  std::mt19937_64 random_;
  std::int64_t ticks_;
  std::vector<std::string> names_;
  long settled_ = 0;
};

// Every effect in both written forms: a text line of four tab-separated fields without control
// characters, and a JSON object with its four fields.
class LineCheck final : public EffectListener {
 public:
  void onEffect(const Effect& effect, const Trace& trace) override {
    ++lines_;
    line_.clear();
    trace.appendTextLine(line_, effect);
    int tabs = 0;
    for (std::size_t i = 0; i + 1 < line_.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line_[i]);
      if (byte == '\t') ++tabs;
      else if (byte < 0x20 || byte == 0x7F) fail("a control character in a text line", line_);
    }
    if (tabs != 3 || line_.back() != '\n') fail("a text line without its four fields", line_);
    char tick[24];
    const auto written = std::to_chars(tick, tick + sizeof tick - 1, effect.tick);
    *written.ptr = '\t';
    const std::string_view prefix(tick, static_cast<std::size_t>(written.ptr - tick) + 1);
    if (std::string_view(line_).substr(0, prefix.size()) != prefix) fail("a text line without its tick", line_);
    line_.clear();
    trace.appendJsonLine(line_, effect);
    if (line_.back() != '\n' || !isTraceObject(std::string_view(line_).substr(0, line_.size() - 1)))
      fail("a JSON line that is not a trace object", line_);
  }

  std::uint64_t lines() const { return lines_; }
  bool failed() const { return failed_; }

 private:
  void fail(const char* what, const std::string& line) {
    if (!failed_) std::cerr << "soak: " << what << ": " << line;
    failed_ = true;
  }
  std::string line_;
  std::uint64_t lines_ = 0;
  bool failed_ = false;
};

std::string scenarioText(std::int64_t ticks, std::uint64_t seed, bool ground) {
  std::mt19937_64 random(seed ^ 0x5EEDu);
  std::string text = std::string(ground ? "ground on\n" : "") +
      "clock 2006-06-06T12:40Z\n"
      "ipc on\n"
      "folder \"Gauges/TUG\"\n"
      "file \"Gauges/TUG/a.dat\" <<END\n55.5 63.5 3\n0 0 0 0 0 0\n1 1 1 1 1 1\n2 2 2 2 2 2\nEND\n"
      "file \"gauges/Kavel_cfg/Kavel.ini\" <<END\n[Crew]\nVirtCrewBI=1\nVirtCrew2P=1\nEND\n";
  std::uniform_int_distribution<std::int64_t> when(0, ticks - 1);
  std::uniform_int_distribution<int> x(-5, kTugWidth);
  std::uniform_int_distribution<int> y(-5, kTugHeight);
  std::vector<std::int64_t> clicks;
  for (int i = 0; i < kClicks; ++i) clicks.push_back(when(random));
  std::sort(clicks.begin(), clicks.end());
  for (const std::int64_t tick : clicks) {
    text.append("@").append(std::to_string(tick)).append(" click Tug ").append(std::to_string(x(random)));
    text.append(" ").append(std::to_string(y(random))).append("\n");
  }
  text.append("run ").append(std::to_string(ticks)).append("\n");
  return text;
}

int soak(const char* modulePath, std::int64_t ticks, std::uint64_t seed, bool ground) {
  auto parsed = parseScenario(scenarioText(ticks, seed, ground), "soak.scn");
  if (const auto* failure = std::get_if<ParseFailure>(&parsed)) {
    std::cerr << failure->message << "\n";
    return 1;
  }
  LineCheck lines;
  RandomCockpit cockpit(seed, ticks);
  FlightRequest request;
  request.module = modulePath;
  request.listeners.push_back(&lines);
  request.watchers.push_back(&cockpit);
  std::ostringstream nothing;
  Flight flight(std::move(request), nothing);
  if (flight.take(std::get<Scenario>(std::move(parsed)), std::cerr) != kExitPassed || flight.begin(std::cerr) != kExitPassed) {
    std::cerr << "soak: the run did not start\n";
    return 1;
  }
  flight.stepToEnd();
  const long growth = RandomCockpit::residentKilobytes() - cockpit.settled();
  std::cerr << "soak: " << ticks << " ticks" << (ground ? " with the ground model" : "") << ", seed " << seed << ", "
            << lines.lines() << " trace lines, resident " << RandomCockpit::residentKilobytes() << " KB (" << growth
            << " KB more than at " << static_cast<int>(kSettledShare * 100) << " %)\n";
  if (growth > kMostGrowthKilobytes) std::cerr << "soak: memory grew with the run\n";
  std::ostringstream report;
  flight.land(report);  // the soak expects nothing
  return !lines.failed() && growth <= kMostGrowthKilobytes ? 0 : 1;
}

}  // namespace
}  // namespace kavelsim

int main(int argc, char** argv) {
  const bool ground = argc > 3 && std::string_view(argv[argc - 1]) == "--ground";
  if (ground) --argc;
  if (argc < 3) {
    std::cerr << "usage: kavel_soak MODULE TICKS [SEED] [--ground]\n";
    return 2;
  }
  std::int64_t ticks = 0;
  std::uint64_t seed = 20060606;
  const std::string_view ticksText(argv[2]);
  if (std::from_chars(ticksText.data(), ticksText.data() + ticksText.size(), ticks).ec != std::errc() || ticks < 1) {
    std::cerr << "kavel_soak: TICKS is a whole number from 1\n";
    return 2;
  }
  if (argc > 3) seed = std::strtoull(argv[3], nullptr, 10);
  return kavelsim::soak(argv[1], ticks, seed, ground);
}
