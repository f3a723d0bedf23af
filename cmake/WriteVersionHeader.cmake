# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the version header at build time, so that a program built from a git
# checkout names the commit it was built from (with "-dirty" when the
# checkout has changes). configure_file rewrites the header only when its
# text changes, so an unchanged commit recompiles nothing.
#
#   cmake -DSOURCE_DIR=... -DVERSION=... -DINPUT=... -DOUTPUT=... -P WriteVersionHeader.cmake
set(TARVELLA_VERSION_TEXT "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(
    COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10 --match=NONE
    OUTPUT_VARIABLE revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE status)
  if(status EQUAL 0 AND revision)
    set(TARVELLA_VERSION_TEXT "${VERSION} (git ${revision})")
  endif()
endif()
configure_file("${INPUT}" "${OUTPUT}" @ONLY)
