#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Takes the pictures of the desktop program that the README shows, under a
# virtual X server, into docs/screenshots/: each window on its own (drawn by
# tarvella_screenshots), and the program as a user first sees it, the main
# window with the log window below it (a grab of the virtual screen). Run
# after a build whose test discs exist (scripts/test.sh, or
# `cmake --build build --target test_discs`). Needs xvfb and python3-pil.
#
# Usage: scripts/screenshots.sh [BUILD_FOLDER]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/screenshots
discs=$build/tests/fixtures/discs
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  "$build/bin/tarvella_screenshots" "$out" "$discs"

# The real program with the sample disc opened, its settings in a scratch
# folder; the grab is cut to the two windows.
TARVELLA_CONFIG_DIR=$scratch xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  bash -c '"$1" "$2" & program=$!
           sleep 3
           /usr/bin/python3 -c "import sys; from PIL import ImageGrab
ImageGrab.grab().crop((0, 0, 552, 620)).save(sys.argv[1])" "$3"
           kill $program' _ "$build/bin/Tarvella3" "$discs/pal_4x3" "$out/desktop.png"
ls "$out"
