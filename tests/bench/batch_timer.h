// Ratios measured in one run: the calls being compared take turns in batches inside the same
// benchmark loop, so that a change of clock speed or load falls on all of them alike.
#ifndef KAVEL_TESTS_BENCH_BATCH_TIMER_H
#define KAVEL_TESTS_BENCH_BATCH_TIMER_H

#include <chrono>
#include <cstdint>

namespace kavel::bench {

inline constexpr int kCallsPerBatch = 1024;

struct BatchTotal {
  std::chrono::nanoseconds time{};
  std::uint64_t calls = 0;
  double nanosecondsPerCall() const {
    return calls == 0 ? 0.0 : static_cast<double>(time.count()) / static_cast<double>(calls);
  }
};

template <typename Call>
void timeBatch(BatchTotal& total, Call call) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCallsPerBatch; ++i) call();
  total.time += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  total.calls += kCallsPerBatch;
}

inline double ratio(const BatchTotal& a, const BatchTotal& b) {
  const double below = b.nanosecondsPerCall();
  return below == 0.0 ? 0.0 : a.nanosecondsPerCall() / below;
}

}  // namespace kavel::bench

#endif
