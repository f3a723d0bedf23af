# Warnings are errors in our own code; third-party headers come in as SYSTEM
# includes and stay out of it.
add_library(tarvella_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(tarvella_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
elseif(MSVC)
  target_compile_options(tarvella_warnings INTERFACE /W4 /WX)
endif()
