# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by build.sh and test.sh: installs the Debian packages that are missing.

# Packages needed to configure and build every target.
TARVELLA_BUILD_PACKAGES=(cmake g++ ninja-build pkg-config libfmt-dev nlohmann-json3-dev libdvdread-dev
  libcli11-dev libgtest-dev qt6-base-dev python3 help2man git)
# Packages the tests need on top: the independent tools that author and read
# the test discs, Python for our writer of the disc dvdauthor cannot author
# (its check reads the disc with libdvdread, which libdvdread-dev brings),
# Clang with its libFuzzer for the fuzz targets, an X server for the desktop
# program's screenshots (its SVG icon needs Qt's SVG plugin), and for the
# Windows build the MinGW-w64 cross compiler (POSIX threads), GoogleTest's
# sources and Wine to run its tests; genisoimage makes disc images of the
# test discs; man shows the man pages to their test, and lintian checks the
# Debian package.
TARVELLA_TEST_PACKAGES=(lintian man-db ffmpeg dvdauthor lsdvd genisoimage fonts-dejavu-core mjpegtools python3
  python3-pil
  clang libclang-rt-14-dev xvfb xauth libqt6svg6 g++-mingw-w64-x86-64-posix googletest wine wine64)

# What scripts/package.sh needs beside the build: dpkg-shlibdeps (which asks
# `file` which files are programs) to compute the package's dependencies.
TARVELLA_PACKAGE_PACKAGES=(dpkg-dev file)

tarvella_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tarvella_configure_and_build() {
  local root=$1
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$root/build" -j2
}
