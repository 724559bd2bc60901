# Warnings are errors on every compiler we build with; floating point is never contracted so that
# the native and the 32-bit Windows builds compute the same numbers.
function(kavel_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wnon-virtual-dtor -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Werror -ffp-contract=off)
  # GCC 12 warns, only when it optimizes, inside the standard library's own inlined code: std::string
  # concatenation as an overlapping copy (GCC bug 105329) and stream buffers as null dereferences.
  # Both are wrong there, and the optimized builds (release, windows) would not build. GCC checks null
  # dereferences only when optimizing, so debug builds lose nothing; clang keeps both warnings.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-null-dereference)
  endif()
endfunction()

# Everything of ours, including test code, computes floating point the same way.
add_compile_options(-ffp-contract=off)
