#!/usr/bin/env bash
# Shows what tarvella reads from a disc.
#
#   scripts/demo.sh            builds, authors the sample PAL test disc and
#                              runs `tarvella info` on it
#   scripts/demo.sh FOLDER     runs `tarvella info` on FOLDER (a VIDEO_TS
#                              folder, or the folder that holds one)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

if [ $# -gt 1 ]; then
  echo "usage: $0 [VIDEO_TS-FOLDER]" >&2
  exit 2
fi

if [ $# -eq 1 ]; then
  tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}"
  tarvella_configure_and_build "$root"
  source=$1
else
  tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_TEST_PACKAGES[@]}"
  tarvella_configure_and_build "$root"
  cmake --build "$root/build" --target test_discs
  source=$root/build/tests/fixtures/discs/pal_4x3
fi

echo "tarvella info $source" >&2
exec "$root/build/bin/tarvella" info "$source"
