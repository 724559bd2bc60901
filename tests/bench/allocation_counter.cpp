/*
 * Replaces the global operator new and delete, so that allocations pass through noteAllocation
 * before memory is taken from the C heap. While counting is on, an allocation goes to the host's
 * count if a HostScope is alive and to the module's otherwise. The counters and flags are plain
 * globals without locking, so the counts hold only while a single thread allocates.
 */
#include "tests/bench/allocation_counter.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace kavel::bench {
namespace {

bool counting = false;
// A depth rather than a flag: leaving an inner HostScope keeps the outer one in force.
int hostDepth = 0;
bool reportFirst = false;
bool reporting = false;  // the report itself may allocate
AllocationCount counted;
constexpr int kReportedFrames = 24;

void noteAllocation() {
  if (!counting || reporting) return;
  if (hostDepth > 0) {
    ++counted.host;
    return;
  }
  // The old count is compared, so only the first module allocation after startCountingAllocations
  // is printed; a new counting run can print again.
  if (counted.module++ == 0 && reportFirst) {
    reporting = true;
    void* frames[kReportedFrames];
    const int depth = backtrace(frames, kReportedFrames);
    std::fputs("bench: the first heap allocation of the module in a crew tick:\n", stderr);
    backtrace_symbols_fd(frames, depth, 2);
    reporting = false;
  }
}

void* allocate(std::size_t size) {
  noteAllocation();
  // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
  // byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  noteAllocation();
  const auto align = static_cast<std::size_t>(alignment);
  void* memory = nullptr;
  // posix_memalign refuses alignments below sizeof(void*), so 4, say, becomes 8 on a 64-bit build.
  if (posix_memalign(&memory, align < sizeof(void*) ? sizeof(void*) : align, size == 0 ? 1 : size) != 0)
    throw std::bad_alloc();
  return memory;
}

}  // namespace

void startCountingAllocations() {
  // The first backtrace loads what it needs; do that before anything is counted.
  void* frame[1];
  backtrace(frame, 1);
  counted = AllocationCount{};
  counting = true;
}

AllocationCount stopCountingAllocations() {
  counting = false;
  return counted;
}

void reportFirstModuleAllocation(bool on) { reportFirst = on; }

HostScope::HostScope() { ++hostDepth; }
HostScope::~HostScope() { --hostDepth; }

}  // namespace kavel::bench

// The replaceable allocation functions, all of them, so that every allocation is seen.
void* operator new(std::size_t size) { return kavel::bench::allocate(size); }
void* operator new[](std::size_t size) { return kavel::bench::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // allocate signals failure by throwing; this form must return null instead.
  try {
    return kavel::bench::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return kavel::bench::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return kavel::bench::allocateAligned(size, alignment);
}
// Memory from malloc and from posix_memalign both goes back through free, so the sized, aligned
// and nothrow forms need nothing more.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
