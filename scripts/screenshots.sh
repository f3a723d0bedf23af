#!/usr/bin/env bash
# Takes the pictures of the desktop program that the README shows, under a
# virtual X server, into docs/screenshots/. Run after a build whose test
# discs exist (scripts/test.sh or `cmake --build build --target test_discs`).
#
# Usage: scripts/screenshots.sh [BUILD_FOLDER]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/screenshots
mkdir -p "$out"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  "$build/bin/tarvella_screenshots" "$out" "$build/tests/fixtures/discs"
ls "$out"
