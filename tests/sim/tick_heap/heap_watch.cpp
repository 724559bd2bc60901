#include "tests/sim/tick_heap/heap_watch.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
}

namespace kavel::heapwatch {
namespace {

constexpr int kFrames = 48;
constexpr std::uint64_t kStacksKept = 8;

const void* moduleBase = nullptr;
const void* platformBase = nullptr;
const void* programBase = nullptr;
bool watching = false;
bool inside = false;  // the watch's own work may allocate
std::uint64_t counted = 0;
std::string firstStack;  // of the first few

const void* baseOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// From the frame that called the allocation function outward, the first frame of code of ours
// decides: the module's or the platform library's, or the host's (this program). Frames of the C
// and C++ libraries in between (operator new, fopen, ...) ask on someone's behalf.
void note(void* caller) {
  if (!watching || inside) return;
  inside = true;
  void* frames[kFrames];
  const int depth = backtrace(frames, kFrames);
  int at = 0;
  while (at < depth && frames[at] != caller) ++at;
  for (; at < depth; ++at) {
    const void* base = baseOf(frames[at]);
    if (base == programBase) break;
    if (base != moduleBase && base != platformBase) continue;
    if (counted++ < kStacksKept) {
      char** symbols = backtrace_symbols(frames, depth);
      firstStack.append("  allocation ").append(std::to_string(counted)).append(":\n");
      for (int i = 0; symbols != nullptr && i < depth; ++i) firstStack.append("    ").append(symbols[i]).append("\n");
      std::free(symbols);
    }
    break;
  }
  inside = false;
}

}  // namespace

void watchObjects(const void* moduleAddress, const void* platformAddress) {
  moduleBase = baseOf(moduleAddress);
  platformBase = baseOf(platformAddress);
  programBase = baseOf(reinterpret_cast<const void*>(&watchObjects));
  // The first backtrace loads what it needs; not while watching.
  void* frame[1];
  backtrace(frame, 1);
}

void start() {
  counted = 0;
  firstStack.clear();
  watching = true;
}

void stop() { watching = false; }

std::uint64_t moduleAllocations() { return counted; }
const std::string& firstModuleAllocations() { return firstStack; }

}  // namespace kavel::heapwatch

// The allocation functions of the whole program, the shared libraries' calls included.
extern "C" {
void* malloc(std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  return __libc_realloc(memory, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept {
  kavel::heapwatch::note(__builtin_return_address(0));
  void* got = __libc_memalign(alignment, size);
  if (got == nullptr) return ENOMEM;
  *memory = got;
  return 0;
}
void free(void* memory) noexcept { __libc_free(memory); }
}
