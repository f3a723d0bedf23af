#!/usr/bin/env bash
# Installs what the build and the tests need, builds into build/ and runs
# every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_TEST_PACKAGES[@]}"
tarvella_configure_and_build "$root"
ctest --test-dir "$root/build" --output-on-failure -j2
