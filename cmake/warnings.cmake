# Warnings are errors on every compiler we build with; floating point is never contracted so that
# the native and the 32-bit Windows builds compute the same numbers.
function(kavel_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
    -Wnon-virtual-dtor -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Werror -ffp-contract=off)
endfunction()

# Everything of ours, including test code, computes floating point the same way.
add_compile_options(-ffp-contract=off)
