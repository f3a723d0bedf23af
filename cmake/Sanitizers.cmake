# SPDX-License-Identifier: GPL-2.0-or-later
# TARVELLA_SANITIZE builds everything (our code, the tests) with
# AddressSanitizer and UndefinedBehaviorSanitizer; any report ends the
# program, so a test that provokes one fails.
option(TARVELLA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(TARVELLA_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TARVELLA_SANITIZE needs GCC or Clang")
  endif()
  set(tarvella_sanitize_flags
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${tarvella_sanitize_flags})
  add_link_options(${tarvella_sanitize_flags})
endif()

# With the sanitizers' instrumentation and optimisation, GCC 12 reports
# -Wmaybe-uninitialized inside the standard library's own std::regex and
# std::function code; a false alarm there, so it stays a warning in such
# builds (the ordinary builds keep it an error).
if(TARVELLA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-error=maybe-uninitialized)
endif()
