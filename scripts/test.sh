#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build and the tests need, builds into build/ and runs
# every test; then builds the Debian package and checks it, and
# cross-compiles for Windows into build-windows/ and runs the unit tests and
# a conversion there under Wine. Next it builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and
# runs every test there, so that a parser reading outside its data fails the
# run. Run as root, it also runs the tests that need an unprivileged user as
# one. Last, it builds the fuzz targets with Clang into build-fuzz/ and runs
# each for a few seconds from its seeds. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

# Tests that only file permissions can set up skip themselves as root, whom
# no permission stops. Add every such test here.
unprivileged_tests='JsonSettingsStorePermissionTest.*:AC3HeaderCorrection.LeavesTheFileAloneInAReadOnlyFolder'

# Runs those tests of the given core_tests binary as the user nobody, in a
# scratch folder it may write (the build tree belongs to root), and fails
# unless every one of them ran and passed. Nothing to do for other users:
# the tests did not skip themselves in ctest.
run_unprivileged_tests() {
  local binary=$1
  if [ "$(id -u)" -ne 0 ]; then
    return 0
  fi
  local scratch status=0 output
  scratch=$(mktemp -d)
  chmod 1777 "$scratch"
  # A copy, so that nobody can run it whoever may enter the build tree.
  cp "$binary" "$scratch/core_tests"
  chmod 755 "$scratch/core_tests"
  echo "Running as nobody: $unprivileged_tests"
  output=$(cd "$scratch" && TMPDIR="$scratch" setpriv --reuid=65534 --regid=65534 --clear-groups \
    ./core_tests --gtest_filter="$unprivileged_tests" 2>&1) || status=$?
  rm -rf "$scratch"
  echo "$output"
  if [ "$status" -ne 0 ]; then
    return "$status"
  fi
  if grep -q '\[  SKIPPED \]' <<<"$output" || ! grep -q '\[  PASSED  \] [1-9]' <<<"$output"; then
    echo "The unprivileged tests did not all run." >&2
    return 1
  fi
}

# Builds only the fuzz targets (and the layers they link) with Clang and
# runs each for a few seconds on the seeds fuzz/make_seeds.py writes (with
# the test discs the normal build authored), from a fresh corpus; a crash or
# sanitizer report ends the script. What a finding left is kept in
# build-fuzz/findings/.
run_fuzz_smoke() {
  local tree="$root/build-fuzz" source target dictionary
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTARVELLA_FUZZ=ON -DTARVELLA_BUILD_TESTS=OFF
  cmake --build "$tree" -j2 --target fuzzers
  rm -rf "$tree/seeds" "$tree/corpus"
  "$root/fuzz/make_seeds.py" "$tree/seeds" --discs "$root/build/tests/fixtures/discs"
  mkdir -p "$tree/findings"
  for source in "$root"/fuzz/*_fuzzer.cpp; do
    target=$(basename "$source" _fuzzer.cpp)
    dictionary=()
    if [ -f "$root/fuzz/$target.dict" ]; then
      dictionary=(-dict="$root/fuzz/$target.dict")
    fi
    mkdir -p "$tree/corpus/$target"
    echo "Fuzzing ${target} for 5 seconds"
    "$tree/bin/${target}_fuzzer" -max_total_time=5 -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$tree/findings/" "$tree/corpus/$target" "$tree/seeds/$target"
  done
}

# Cross-compiles tarvella and core_tests for Windows with MinGW-w64 into
# build-windows/ and runs them under Wine: the unit tests (the registry
# settings store and Windows paths among them) and the command line's tests
# through CTest, then conversions of test discs compared byte for byte with
# the Linux build's. Needs the discs the normal build authored. Wine keeps
# its prefix (its registry and drive C:) in the build tree.
run_windows_build() (
  local tree="$root/build-windows"
  # Lightly optimised and without debug information: this build is checked,
  # not shipped, and compiles in half the time of an optimised one with it.
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTARVELLA_BUILD_GUI=OFF
  cmake --build "$tree" -j2 --target tarvella core_tests
  # No display, no downloads of Wine's .NET and HTML engines, no debug noise.
  export WINEPREFIX="$tree/wineprefix" WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i
  fi
  ctest --test-dir "$tree" --output-on-failure
  # pal_4x3 has menus and subtitles, ntsc_16x9 LPCM audio turned into WAV.
  "$root/scripts/compare_windows_convert.sh" "$tree/bin/tarvella.exe" "$root/build/bin/tarvella" \
    "$root/build/tests/fixtures/discs/pal_4x3" "$root/build/tests/fixtures/discs/ntsc_16x9"
)

# Builds the Debian package (scripts/package.sh), unpacks it into a scratch
# root and runs the programs from there: each answers --version, its man
# page shows, and `tarvella convert` of a test disc writes the same project,
# byte for byte, as the build tree's (into the same folder, one after the
# other, so that the paths in the project are the same). lintian must find
# no error in the package.
run_package_check() (
  local deb scratch installed
  deb=$("$root/scripts/package.sh" | tail -n 1)
  echo "Checking $deb with lintian"
  lintian --fail-on error "$deb"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  dpkg -x "$deb" "$scratch/root"
  installed=$scratch/root/usr
  for program in tarvella Tarvella3 tarvella-batch; do
    env -u DISPLAY "$installed/bin/$program" --version
    man -l "$installed/share/man/man1/$program.1.gz" >/dev/null
  done
  test -f "$installed/share/bash-completion/completions/tarvella"
  export TARVELLA_CONFIG_DIR=$scratch/config
  local disc=$root/build/tests/fixtures/discs/pal_4x3
  "$installed/bin/tarvella" -q convert "$disc" "$scratch/project"
  mv "$scratch/project" "$scratch/from-package"
  "$root/build/bin/tarvella" -q convert "$disc" "$scratch/project"
  diff -r --exclude=Tarvella.log "$scratch/from-package" "$scratch/project"
  echo "The unpacked package converts $disc as the build tree does"
)

tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_TEST_PACKAGES[@]}"
tarvella_configure_and_build "$root"
ctest --test-dir "$root/build" --output-on-failure -j2
run_unprivileged_tests "$root/build/bin/core_tests"
tarvella_install_missing "${TARVELLA_PACKAGE_PACKAGES[@]}"
run_package_check
run_windows_build

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVELLA_SANITIZE=ON
cmake --build "$root/build-sanitize" -j2
ctest --test-dir "$root/build-sanitize" --output-on-failure -j2
run_unprivileged_tests "$root/build-sanitize/bin/core_tests"

run_fuzz_smoke
