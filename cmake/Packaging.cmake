# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts beside the programs, and the Debian package
# `cpack -G DEB` makes of it (scripts/package.sh builds it).
include(GNUInstallDirs)

set(TARVELLA_PACKAGE_MAINTAINER "Tarvella developers <tarvella@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(TARVELLA_PACKAGE_RELEASE 1 CACHE STRING "The Debian revision of the package")
set(package_doc ${CMAKE_INSTALL_DATADIR}/doc/tarvella)

set(CPACK_PACKAGE_NAME tarvella)
set(CPACK_PACKAGE_VENDOR "The Tarvella developers")
set(CPACK_PACKAGE_CONTACT "${TARVELLA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARVELLA_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "turns a DVD-Video disc back into the material of an authoring project")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvella reads a DVD-Video disc (a VIDEO_TS folder, a DVD image file or
an unencrypted disc in a drive) and demultiplexes every VOB set into
elementary stream files: MPEG-2 video, AC-3, DTS, MPEG audio, LPCM turned
into WAV, subpictures turned into bitmaps and menu highlights. It analyses
the streams, writes subtitle lists and a project script that the authoring
program Scenarist imports. The source disc is only ever read.
.
The package holds the desktop program Tarvella3, the batch runner
tarvella-batch and the command line tarvella.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link are found by dpkg-shlibdeps; Qt's SVG
# plugins are loaded, not linked, and draw the programs' icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

# The package's copyright and changelog, where Debian keeps them; the
# changelog is compressed without a name or time, so the same build gives
# the same bytes.
set(TARVELLA_PACKAGE_VERSION ${PROJECT_VERSION}-${TARVELLA_PACKAGE_RELEASE})
string(TIMESTAMP TARVELLA_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${package_doc})

include(CPack)
