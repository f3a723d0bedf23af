# SPDX-License-Identifier: GPL-2.0-or-later
# TARVELLA_FUZZ builds the libFuzzer targets of fuzz/ with Clang. Every
# library they link is instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer (fuzzer-no-link); only the targets themselves
# link libFuzzer's main. Any sanitizer report ends the run as a finding.
option(TARVELLA_FUZZ "Build the libFuzzer targets (Clang only)" OFF)
if(TARVELLA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARVELLA_FUZZ needs Clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  if(TARVELLA_SANITIZE)
    message(FATAL_ERROR "TARVELLA_FUZZ brings its own sanitizers; leave TARVELLA_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
