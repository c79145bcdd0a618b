# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the posix
# thread model), run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program, the test programs too, carries its C and C++ runtime, so
# that it runs with no library beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine without a display, in a prefix of its own (the build folder's, unless
# MNK_WINEPREFIX names one). The variables are part of the emulator's command,
# so that every start of a test program, the listing of the tests at build
# time included, uses the same prefix. A server is kept up (wineserver -p)
# for the starts (docs/performance.md has the time a start takes).
if(NOT MNK_WINEPREFIX)
  set(MNK_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
set(MNK_WINEPREFIX ${MNK_WINEPREFIX} CACHE PATH "The Wine prefix the tests run in")
# Wine's error channel stays on, so that a failure of Wine itself says why.
include(${CMAKE_CURRENT_LIST_DIR}/emulator.cmake)
mnk_set_emulator(env WINEPREFIX=${MNK_WINEPREFIX} WINEDEBUG=-all,err+all
  WINEDLLOVERRIDES=mscoree,mshtml= wine)
