#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times two settings of `tarvella convert` against each other on one title,
# in pairs (A B A B ...), and prints each pair's ratio B/A and their median.
# The pairs share the state of the machine, so their ratio is steadier than
# the ratio of two separate series.
#
# Usage: paired_convert.sh TARVELLA VIDEO_TS PAIRS 'A settings' 'B settings' [WORK]
#   settings: Name=Value words, each passed as --set Name=Value; the single
#   word "cp" instead copies the VOB files into the same place (the limit a
#   demultiplexer is measured against)
# Examples (what the subpicture conversion adds to a run; a default run
# against cp):
#   bench/paired_convert.sh build-release/bin/tarvella /dev/shm/b/title/VIDEO_TS 5 \
#     'AutoGenerate=0 SUPMode=0' 'AutoGenerate=0 SUPMode=2'
#   bench/paired_convert.sh build-release/bin/tarvella /dev/shm/b/title/VIDEO_TS 9 cp ''
set -euo pipefail

if [ $# -lt 5 ]; then
  sed -n '2,16p' "$0" >&2
  exit 2
fi
tarvella=$1 source=$2 pairs=$3 settingsA=$4 settingsB=$5
work=${6:-$(mktemp -d)}
mkdir -p "$work"

run() { # run SETTINGS: prints the wall time in seconds
  local args=() word
  for word in $1; do args+=(--set "$word"); done
  rm -rf "$work/out"
  sync
  local start end
  start=$(date +%s.%N)
  if [ "$1" = cp ]; then
    mkdir "$work/out"
    cp "$source"/*.VOB "$work/out/"
  else
    "$tarvella" convert "${args[@]}" "$source" "$work/out" >/dev/null 2>&1
  fi
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

run "$settingsA" >/dev/null # warm the page cache
ratios=()
for ((i = 1; i <= pairs; i++)); do
  a=$(run "$settingsA")
  b=$(run "$settingsB")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')
  ratios+=("$ratio")
  printf 'pair %d: A %.3f s  B %.3f s  B/A %.4f\n' "$i" "$a" "$b" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'median B/A over %d pairs: %.4f\n' "$pairs" "$median"
rm -rf "$work/out"
