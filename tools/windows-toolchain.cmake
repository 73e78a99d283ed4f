# Cross-compiles the game for Windows with Debian's mingw-w64 compilers.
# QUAMBREL_WIN_ARCH picks the processor: x86_64 (default) or i686.
# QUAMBREL_WIN_PREFIX is the folder tools/windows.sh built SDL (and the other
# libraries) into; programs built here run under wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT QUAMBREL_WIN_ARCH)
  set(QUAMBREL_WIN_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${QUAMBREL_WIN_ARCH})
# try_compile projects read this file again: hand them the same choices.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUAMBREL_WIN_ARCH QUAMBREL_WIN_PREFIX)

set(QUAMBREL_WIN_TRIPLE ${QUAMBREL_WIN_ARCH}-w64-mingw32)
# The posix thread model, for everything: GoogleTest needs std::mutex, which
# gcc 12 has only there (the build links its winpthread in statically).
set(CMAKE_C_COMPILER ${QUAMBREL_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUAMBREL_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUAMBREL_WIN_TRIPLE}-windres)

# 32-bit: SSE arithmetic as on x86-64, not the x87 unit's wider registers, so
# the simulation's float results are the same bits on both.
if(QUAMBREL_WIN_ARCH STREQUAL i686)
  set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
  set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QUAMBREL_WIN_TRIPLE} ${QUAMBREL_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through wine (Debian's launcher picks 32 or 64 bits).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
