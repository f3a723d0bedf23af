#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Rewrites the reference Scenarist scripts in tests/fixtures/scripts from a
# build: the scripts of the test discs pal_4x3 and ntsc_16x9 converted with
# the default settings and ScenaristProjectFolder=D:\Ref\, which makes every
# File= value independent of where the project lies. The scripts hold no
# clock time, so a build writes them the same byte for byte every time.
#
# Every test run compares a fresh conversion with these files, so a refresh
# decides what the tests accept from then on: review the change line by line
# (git diff tests/fixtures/scripts) as you would a change of code, and commit
# it only when every difference is one you meant.
#
# Usage: refresh_reference_scripts.sh [--check] [TARVELLA [DISCS_DIR]]
#
#   --check    write nothing: compare the build's scripts with the reference
#              files, print the first differing lines, exit 1 on a difference
#   TARVELLA   default build/bin/tarvella of this repository
#   DISCS_DIR  folder whose subfolders are the test discs; default
#              build/tests/fixtures/discs, made by the target test_discs
#
# Each conversion runs in a sandbox of its own (settings folder, the user's
# private temporary and cache folders, HOME), so no stored setting and no
# file another program left for the script changes what it writes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference_dir=$root/tests/fixtures/scripts
discs=(pal_4x3 ntsc_16x9)

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
tarvella=${1:-$root/build/bin/tarvella}
discs_dir=${2:-$root/build/tests/fixtures/discs}
if [ ! -x "$tarvella" ] || [ ! -d "$discs_dir" ]; then
  echo "usage: $0 [--check] [TARVELLA [DISCS_DIR]] (no program $tarvella or no folder $discs_dir)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# convert DISC: converts the disc into $work/DISC and prints the path of
# the script it wrote.
convert() {
  local disc=$1 sandbox=$work/sandbox-$1
  mkdir -p "$sandbox/config" "$sandbox/runtime" "$sandbox/cache" "$sandbox/home"
  chmod 700 "$sandbox/runtime"
  TARVELLA_CONFIG_DIR=$sandbox/config XDG_RUNTIME_DIR=$sandbox/runtime \
    XDG_CACHE_HOME=$sandbox/cache HOME=$sandbox/home \
    "$tarvella" -q convert "$discs_dir/$disc" "$work/$disc" \
    --set 'ScenaristProjectFolder=D:\Ref\' >"$work/$disc.out" 2>"$work/$disc.err" || {
    echo "tarvella convert $disc failed:" >&2
    cat "$work/$disc.err" >&2
    return 1
  }
  local scripts=("$work/$disc"/*.scp)
  if [ "${#scripts[@]}" -ne 1 ] || [ ! -f "${scripts[0]}" ]; then
    echo "the conversion of $disc left no single .scp file in $work/$disc" >&2
    return 1
  fi
  echo "${scripts[0]}"
}

status=0
for disc in "${discs[@]}"; do
  script=$(convert "$disc")
  reference=$reference_dir/$disc.scp
  if ! $check; then
    mkdir -p "$reference_dir"
    cp "$script" "$reference"
    echo "wrote $reference"
  elif cmp -s "$script" "$reference"; then
    echo "same: $disc"
  else
    status=1
    echo "DIFFERENT: $disc: the script of this build is not $reference"
    cmp "$script" "$reference" || true
    # CR LF shown as line ends, so that the text of the difference shows.
    diff <(tr -d '\r' <"$reference") <(tr -d '\r' <"$script") | head -40 || true
  fi
done
exit "$status"
