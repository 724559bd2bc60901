# The shipping module: a 32-bit Windows DLL built with the MinGW-w64 cross compiler (win32 thread model,
# so nothing needs a pthreads DLL at run time).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KAVEL_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVEL_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${KAVEL_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${KAVEL_MINGW_TRIPLET}-windres)

# Look for libraries and headers in the cross sysroot only. The host's /usr/include never reaches the
# cross build (the Windows suite checks): a header-only library of the host would come in through a
# folder of links to its own headers.
set(CMAKE_FIND_ROOT_PATH /usr/${KAVEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic, never x87: x87 keeps intermediate results in 80 bits and would round differently
# from the native build. No contraction into fused multiply-adds on any build.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")

# The DLL and kavelsim.exe carry the compiler's runtime themselves, so they import system DLLs only;
# the shipped DLL carries no debugging sections.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -s")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -s")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
