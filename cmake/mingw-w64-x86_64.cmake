# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix). The POSIX thread model is the one whose
# libstdc++ has std::thread and std::mutex. Programs are linked statically,
# so that they run under Wine without the toolchain's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVELLA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELLA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELLA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELLA_MINGW_PREFIX}-windres)

# Libraries and headers come from the toolchain's own tree only: the host's
# /usr/include holds glibc's headers, which the cross compiler cannot use.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVELLA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs and tests that run a built program go through Wine.
find_program(TARVELLA_WINE wine)
if(TARVELLA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELLA_WINE})
endif()
