# SPDX-License-Identifier: GPL-2.0-or-later
# Warnings are errors in our own code; third-party headers come in as SYSTEM
# includes and stay out of it.
add_library(tarvella_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(tarvella_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
elseif(MSVC)
  target_compile_options(tarvella_warnings INTERFACE /W4 /WX)
endif()

# GCC 12 reports -Wrestrict inside std::string's own inlined code when
# optimising (GCC bug 105329): a false alarm on ordinary string appends, so
# it stays a warning there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tarvella_warnings INTERFACE -Wno-error=restrict)
endif()
