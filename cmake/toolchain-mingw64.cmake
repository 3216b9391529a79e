# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's mingw-w64, run under wine64.
#
# The posix flavour of the compilers: GoogleTest needs std::thread and
# std::mutex, which the win32 flavour lacks.  The two libraries link no C
# runtime at all, so the flavour does not reach them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QAL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QAL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QAL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QAL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QAL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their runtime (libstdc++, libgcc, winpthreads) inside, so
# that they run from any folder without the MinGW DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Tests and discovery run the programs under wine64, with the prefix inside
# the build folder.  scripts/test-windows keeps a wine server running around
# ctest; without one every program start pays for starting it.
get_filename_component(_qal_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${_qal_source_dir}/scripts/wine-run;${CMAKE_BINARY_DIR}/wineprefix"
    CACHE STRING "Runs a Windows program under wine64")
