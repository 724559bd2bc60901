// What the fuzz targets assert: a broken property names itself and aborts, so that libFuzzer keeps
// the input that broke it.
#ifndef KAVEL_TESTS_FUZZ_FUZZ_CHECK_H
#define KAVEL_TESTS_FUZZ_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

namespace kavel::fuzz {

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", property);
  std::abort();
}

}  // namespace kavel::fuzz

#endif
