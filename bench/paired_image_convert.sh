#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Times `tarvella convert` of a disc image against the same conversion of
# the folder the image was made from, in pairs (folder, image, folder,
# image ...), and prints each pair's ratio image/folder and their median.
#
# Usage: paired_image_convert.sh TARVELLA VIDEO_TS PAIRS [WORK]
#   The image is made in WORK (a new temporary folder by default) with
#   genisoimage as a plain UDF image: a generated title's repeated packs do
#   not match its IFO files, which -dvd-video checks.
# Example, on a title kept by `tarvella_bench --keep --work /dev/shm/b`:
#   bench/paired_image_convert.sh build-release/bin/tarvella /dev/shm/b/title/VIDEO_TS 7
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
tarvella=$1 source=$2 pairs=$3
work=${4:-$(mktemp -d)}
mkdir -p "$work/root"
ln -sfn "$(cd "$source" && pwd)" "$work/root/VIDEO_TS"
genisoimage -quiet -follow-links -udf -V BENCH -o "$work/disc.iso" "$work/root"

run() { # run SOURCE: prints the wall time in seconds
  rm -rf "$work/out"
  sync
  local start end
  start=$(date +%s.%N)
  "$tarvella" convert "$1" "$work/out" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

run "$source" >/dev/null # warm the page cache
run "$work/disc.iso" >/dev/null
ratios=()
for ((i = 1; i <= pairs; i++)); do
  a=$(run "$source")
  b=$(run "$work/disc.iso")
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')
  ratios+=("$ratio")
  printf 'pair %d: folder %.3f s  image %.3f s  image/folder %.4f\n' "$i" "$a" "$b" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'median image/folder over %d pairs: %.4f\n' "$pairs" "$median"
rm -rf "$work/out" "$work/disc.iso"
