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
# The win32 thread model: no winpthread DLL to ship, and nothing in the game
# or in GoogleTest needs the C++ threads that only the posix model has.
set(CMAKE_C_COMPILER ${QUAMBREL_WIN_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${QUAMBREL_WIN_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${QUAMBREL_WIN_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUAMBREL_WIN_TRIPLE} ${QUAMBREL_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through wine (Debian's launcher picks 32 or 64 bits).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
