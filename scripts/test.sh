#!/usr/bin/env bash
# Installs what the build and the tests need, builds into build/ and runs
# every test; then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there,
# so that a parser reading outside its data fails the run. Exits non-zero on
# any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_TEST_PACKAGES[@]}"
tarvella_configure_and_build "$root"
ctest --test-dir "$root/build" --output-on-failure -j2

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVELLA_SANITIZE=ON
cmake --build "$root/build-sanitize" -j2
ctest --test-dir "$root/build-sanitize" --output-on-failure -j2
