#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package of Tarvella: a build without tests or benchmarks
# into build-package/ (or the folder given), with the compiler and linker
# flags Debian builds its packages with (dpkg-buildflags: -O2, hardening),
# installed under /usr by CPack. Prints the package's path as its last line.
#
# Usage: scripts/package.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
tree=${1:-$root/build-package}

tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_PACKAGE_PACKAGES[@]}"
# The flags name the source folder as "." in the debugging information.
cd "$root"
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DTARVELLA_BUILD_TESTS=OFF -DTARVELLA_BUILD_BENCH=OFF >&2
cmake --build "$tree" -j2 >&2
rm -f "$tree"/*.deb
(cd "$tree" && cpack -G DEB >&2)
ls "$tree"/*.deb
