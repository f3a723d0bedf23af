# SPDX-License-Identifier: GPL-2.0-or-later
# {fmt}, nlohmann-json and CLI11 for a cross build, taken from the host's
# Debian packages: all three work from their headers alone ({fmt} in its
# header-only mode). Only their own folders are exposed, through links in the
# build tree, never /usr/include as a whole, whose C library headers are the
# host's. The targets carry the names their CMake packages give them.
set(TARVELLA_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TARVELLA_HOST_HEADERS})
foreach(folder fmt nlohmann CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install libfmt-dev, "
                        "nlohmann-json3-dev and libcli11-dev")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${TARVELLA_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()

function(tarvella_add_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${TARVELLA_HOST_HEADERS} ${ARGN})
endfunction()

tarvella_add_header_library(fmt::fmt INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
tarvella_add_header_library(nlohmann_json::nlohmann_json)
tarvella_add_header_library(CLI11::CLI11)
