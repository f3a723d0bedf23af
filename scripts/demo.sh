#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Shows what tarvella reads from a disc and what it makes of it.
#
#   scripts/demo.sh            builds, authors the sample PAL test disc,
#                              prints its structure (`tarvella info`), converts
#                              it into demo-out/, prints the project tree and
#                              the attributes of its first video and audio
#                              files (`tarvella probe`)
#   scripts/demo.sh FOLDER     the same for FOLDER (a VIDEO_TS folder, or the
#                              folder that holds one)
#   scripts/demo.sh --gui [FOLDER]
#                              builds and starts the desktop program Tarvella3
#                              with the sample disc (or FOLDER) opened
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

gui=false
if [ "${1:-}" = --gui ]; then
  gui=true
  shift
fi
if [ $# -gt 1 ]; then
  echo "usage: $0 [--gui] [VIDEO_TS-FOLDER]" >&2
  exit 2
fi

# Building says a lot; show it only when it fails.
quietly() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

if [ $# -eq 1 ]; then
  source=$1
  packages=("${TARVELLA_BUILD_PACKAGES[@]}")
else
  source=$root/build/tests/fixtures/discs/pal_4x3
  packages=("${TARVELLA_BUILD_PACKAGES[@]}" "${TARVELLA_TEST_PACKAGES[@]}")
fi
echo "Building tarvella ..." >&2
quietly tarvella_install_missing "${packages[@]}"
quietly tarvella_configure_and_build "$root"
if [ $# -eq 0 ]; then
  echo "Authoring the sample PAL test disc ..." >&2
  quietly cmake --build "$root/build" --target test_discs
fi

if [ "$gui" = true ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: run it on a desktop, or under xvfb-run." >&2
    exit 1
  fi
  exec "$root/build/bin/Tarvella3" "$source"
fi

tarvella=$root/build/bin/tarvella
out=$root/demo-out

echo "== tarvella info $source" >&2
"$tarvella" info "$source"

echo "== tarvella convert --yes $source $out" >&2
status=0
"$tarvella" convert --yes "$source" "$out" || status=$?

echo "== $out" >&2
(cd "$out" && find . -type f -printf '%10s  %P\n' | sort -k2)

# The first file of each kind that probe reads, in name order.
for extension in m2v ac3 dts mpa wav; do
  file=$(find "$out" -type f -name "*.$extension" | sort | head -n 1)
  if [ -n "$file" ]; then
    echo "== tarvella probe $file" >&2
    "$tarvella" probe "$file" || status=$?
  fi
done

# The start of the Scenarist script: its version block and first folder.
script=$(find "$out" -maxdepth 1 -type f -name '*.scp' | head -n 1)
if [ -n "$script" ]; then
  echo "== head -n 40 $script" >&2
  head -n 40 "$script" | tr -d '\r'
fi
exit $status
