// Counts the heap allocations made while counting is on, apart from those made inside a HostScope
// (the host's own work, which is not the module's). The benchmark program replaces operator new to
// count; nothing else changes how memory is allocated.
#ifndef KAVEL_TESTS_BENCH_ALLOCATION_COUNTER_H
#define KAVEL_TESTS_BENCH_ALLOCATION_COUNTER_H

#include <cstdint>

namespace kavel::bench {

struct AllocationCount {
  std::uint64_t module = 0;  // outside every HostScope
  std::uint64_t host = 0;
};

void startCountingAllocations();
AllocationCount stopCountingAllocations();

// Prints the call stack of the first allocation the module makes while counting, to standard error.
void reportFirstModuleAllocation(bool on);

class HostScope {
 public:
  HostScope();
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;
};

}  // namespace kavel::bench

#endif
