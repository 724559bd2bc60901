// Every heap allocation of the program while watching is on, malloc and its kin included (so that
// operator new, the C library and anything else are seen alike), told apart by the code that asked
// for it: the module or the platform library, or anyone else (the host, the test). The program
// replaces malloc itself; nothing else changes how memory is allocated.
#ifndef KAVEL_TESTS_SIM_TICK_HEAP_HEAP_WATCH_H
#define KAVEL_TESTS_SIM_TICK_HEAP_HEAP_WATCH_H

#include <cstdint>
#include <string>

namespace kavel::heapwatch {

// The code of the module and of the platform library: any address inside each of the two objects.
void watchObjects(const void* moduleAddress, const void* platformAddress);

void start();
void stop();

// Allocations asked for by the module's or the platform library's own code while watching.
std::uint64_t moduleAllocations();
// The call stacks of the first few of them, one frame a line.
const std::string& firstModuleAllocations();

}  // namespace kavel::heapwatch

#endif
