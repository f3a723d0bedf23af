#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs fuzz targets one after another, each until it has done RUNS more
# executions, on corpora kept between runs, and appends the figures of every
# run to FIGURES (target, executions, exec/s, cov, ft, seconds, outcome).
#
#   fuzz/run_campaign.sh BUILD_TREE CAMPAIGN_FOLDER RUNS [TARGET ...]
#
# BUILD_TREE is a tree built with TARVELLA_FUZZ=ON whose seeds/ folder
# fuzz/make_seeds.py has written; CAMPAIGN_FOLDER keeps corpus/TARGET,
# findings/ and logs/ across runs. Without targets, every target runs.
set -uo pipefail

tree=$1
campaign=$2
runs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$here"/*_fuzzer.cpp; do
    targets+=("$(basename "$source" _fuzzer.cpp)")
  done
fi

mkdir -p "$campaign/findings" "$campaign/logs"
figures="$campaign/figures.tsv"
[ -f "$figures" ] || printf 'target\texecutions\texec_per_s\tcov\tft\tseconds\toutcome\n' >"$figures"

for target in "${targets[@]}"; do
  dictionary=()
  if [ -f "$here/$target.dict" ]; then
    dictionary=(-dict="$here/$target.dict")
  fi
  mkdir -p "$campaign/corpus/$target"
  log="$campaign/logs/$target-$(date +%Y%m%d-%H%M%S).log"
  started=$(date +%s)
  "$tree/bin/${target}_fuzzer" -runs="$runs" -print_final_stats=1 "${dictionary[@]}" \
    -artifact_prefix="$campaign/findings/${target}-" \
    "$campaign/corpus/$target" "$tree/seeds/$target" >"$log" 2>&1
  status=$?
  seconds=$(($(date +%s) - started))
  outcome=clean
  [ $status -eq 0 ] || outcome="finding (exit $status, see $log)"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$target" "${executions:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "$seconds" "$outcome" | tee -a "$figures"
done
