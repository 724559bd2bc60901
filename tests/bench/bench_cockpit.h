// A cockpit for the benchmarks that drive the module's logic in-process: the fake host in a fresh
// simulator folder, every variable the panel and the state file create, the crew and the random
// sequence fresh, and the gauges as the host finds them in the module's gauge table.
#ifndef KAVEL_TESTS_BENCH_BENCH_COCKPIT_H
#define KAVEL_TESTS_BENCH_BENCH_COCKPIT_H

#include <cstdint>

#include "module/gauge_abi.h"
#include "tests/support/fake_host.h"
#include "tests/support/temp_folder.h"

namespace kavel::bench {

class BenchCockpit {
 public:
  BenchCockpit();  // runs the start hook with the state file's folder in place but no file yet

  static GaugeHeader& gauge(const char* name);
  void callback(GaugeHeader& gauge) { gauge.callback(&gauge, kServiceId, 0); }

  // Both crew switches on, the aircraft climbing out at 3000 over the ground: the crew joins the
  // flight on its next call and from then on watches the climb and runs its copilot's actions.
  void airborne();

  // The fake host records every effect; a benchmark lets go of them now and then.
  void forgetEffects() {
    if (++calls_ % kCallsBetweenClears == 0) host.clearEffects();
  }

  test::TempFolder folder;
  test::FakeHost host;

 private:
  static constexpr std::int32_t kServiceId = 0;
  static constexpr std::uint32_t kCallsBetweenClears = 1024;
  std::uint32_t calls_ = 0;
};

}  // namespace kavel::bench

#endif
