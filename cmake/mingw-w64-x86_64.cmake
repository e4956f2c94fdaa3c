# Cross build for Windows x64 with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix). The posix
# flavour of the compiler, because the add-on and the host use std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORDLINT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NORDLINT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NORDLINT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NORDLINT_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${NORDLINT_MINGW_PREFIX}-objdump)

# Libraries and headers of the target only; programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${NORDLINT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the Windows programs with wine's 64-bit loader, which Debian keeps out of PATH.
find_program(NORDLINT_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(NORDLINT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORDLINT_WINE64})
endif()
