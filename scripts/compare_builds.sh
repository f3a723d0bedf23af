#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs two builds of tarvella over the same test discs and settings and
# reports every way in which they behave differently: the files a run writes
# (byte by byte), its log texts (stdout, stderr, the JSON log, the saved
# Tarvella.log) and its exit status, for convert, info, scan, probe and
# settings. Meant to show that a change which should not alter behaviour
# does not.
#
# Usage: compare_builds.sh OLD_TARVELLA NEW_TARVELLA [DISCS_DIR]
#
#   DISCS_DIR  folder whose subfolders are discs (each holding VIDEO_TS);
#              default build/tests/fixtures/discs of this repository, made
#              by the target test_discs
#
# Prints one line per case, "same" or "DIFFERENT: what", with the start of
# the first text that differs, then a summary. Exits 0 when every case is
# the same, 1 on any difference, 2 on bad usage.
#
# Every run starts in a sandbox of its own (HOME, XDG_CONFIG_HOME, the
# destination), so no run sees the settings another one stored. The old and
# the new run of a case use the same sandbox path in turn, so that paths in
# logs and files match. Before comparing, the texts lose what changes from
# run to run: clock times, durations and the progress records that a timer
# spaces out.
#
# Environment: COMPARE_WORK=DIR keeps every run in DIR. By default the runs
# go to a scratch folder (in /dev/shm where there is one: the runs write
# about 1 GiB, which a disk is slow to take and delete), and only those of
# the cases that differ are kept.
#
# The case functions are called through run_case, which shellcheck cannot see.
# shellcheck disable=SC2317
set -euo pipefail

usage() {
  echo "Usage: $(basename "$0") OLD_TARVELLA NEW_TARVELLA [DISCS_DIR]" >&2
  exit 2
}

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  usage
fi
root=$(cd "$(dirname "$0")/.." && pwd)
old_bin=$(realpath "$1")
new_bin=$(realpath "$2")
discs_dir=$(realpath "${3:-$root/build/tests/fixtures/discs}")
for binary in "$old_bin" "$new_bin"; do
  [ -x "$binary" ] || { echo "compare_builds.sh: $binary is not an executable" >&2; exit 2; }
done

discs=()
for folder in "$discs_dir"/*/; do
  if [ -d "$folder/VIDEO_TS" ]; then
    discs+=("$(basename "$folder")")
  fi
done
if [ ${#discs[@]} -eq 0 ]; then
  echo "compare_builds.sh: no disc (a folder with VIDEO_TS) in $discs_dir" >&2
  exit 2
fi

keep_runs=false
if [ -n "${COMPARE_WORK:-}" ]; then
  keep_runs=true
  work=$COMPARE_WORK
  mkdir -p "$work"
  work=$(realpath "$work")
  rm -rf "${work:?}/old" "${work:?}/new" "${work:?}/run"
else
  scratch=${TMPDIR:-/tmp}
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=/dev/shm
  fi
  work=$(mktemp -d "$scratch/compare_builds.XXXXXX")
fi
run="$work/run"
mkdir -p "$work/old" "$work/new"

# ---------------------------------------------------------------- running

# step ARGS...: runs the build under test with ARGS in the sandbox and keeps
# the command line, stdout, stderr and exit status as step N. A run that
# hangs is ended after two minutes (status 124), so the comparison goes on.
step() {
  step_number=$((step_number + 1))
  local record="$run/steps/$step_number"
  printf 'tarvella %s\n' "$*" >"$record.cmd"
  local status=0
  timeout --kill-after=5 120 "$binary_under_test" "$@" >"$record.out" 2>"$record.err" </dev/null || status=$?
  echo "$status" >"$record.status"
}

# in_sandbox SIDE CASE_ID FUNCTION ARGS...: runs the case's FUNCTION with the
# SIDE's binary in a fresh sandbox, then moves the sandbox to SIDE/CASE_ID.
in_sandbox() {
  local side=$1 case_id=$2
  shift 2
  rm -rf "$run"
  mkdir -p "$run/home/.config" "$run/steps"
  (
    cd "$run"
    unset TARVELLA_CONFIG_DIR
    export HOME="$run/home" XDG_CONFIG_HOME="$run/home/.config"
    export TZ=UTC LC_ALL=C NO_COLOR=1 COLUMNS=100
    if [ "$side" = old ]; then binary_under_test=$old_bin; else binary_under_test=$new_bin; fi
    step_number=0
    "$@"
  )
  mv "$run" "$work/$side/$case_id"
}

# ---------------------------------------------------------------- comparing

sed_literal() {
  printf '%s' "$1" | sed -e 's/[]\/$*.^[]/\\&/g'
}

# normalise FILE: the text without what differs between two equal runs.
normalise() {
  sed -E \
    -e "s/$(sed_literal "$run")/<SCRATCH>/g" \
    -e 's/^([A-Z]?   )[0-9]{2}:[0-9]{2}:[0-9]{2}   /\1<CLOCK>   /' \
    -e 's/"time":"[^"]*"/"time":"<CLOCK>"/g' \
    -e 's/"(elapsedSeconds|secondsLeft)":(null|[-+.0-9eE]+)/"\1":<DURATION>/g' \
    -e 's/^(Elapsed: +)[0-9:]+/\1<DURATION>/' \
    -e '/^\{"progress":\{"fraction":0/d' \
    "$1"
}

# Log texts are compared normalised, every other file byte by byte.
is_log_text() {
  case "$1" in
    steps/*.out | steps/*.err | steps/*.cmd | *.jsonl | */Tarvella.log | Tarvella.log | */registry.json) return 0 ;;
    *) return 1 ;;
  esac
}

diff_excerpt=""
differences=()

note_difference() {
  differences+=("$1")
}

# compare_file RELATIVE: notes how the old and the new file differ.
compare_file() {
  local file=$1 old_file="$work/old/$case_id/$1" new_file="$work/new/$case_id/$1"
  if [[ $file == steps/*.status ]]; then
    local old_status new_status
    old_status=$(<"$old_file")
    new_status=$(<"$new_file")
    if [ "$old_status" != "$new_status" ]; then
      note_difference "exit status $old_status vs $new_status of \`$(sed -n 1p "${old_file%.status}.cmd")\`"
    fi
  elif is_log_text "$file"; then
    if ! cmp -s <(normalise "$old_file") <(normalise "$new_file"); then
      note_difference "$file"
      if [ -z "$diff_excerpt" ]; then
        diff_excerpt=$(diff -u --label "old/$file" --label "new/$file" \
          <(normalise "$old_file") <(normalise "$new_file") | head -n 12 || true)
      fi
    fi
  elif ! cmp -s "$old_file" "$new_file"; then
    note_difference "$file (bytes)"
  fi
}

# listing SIDE: every file and folder of the case's sandbox, with its kind.
listing() {
  (cd "$work/$1/$case_id" && find . -mindepth 1 -printf '%y %P\n' | LC_ALL=C sort)
}

cases=0
different_cases=0
same_case_to_remove=""

# remove_same_case: removes the runs of the case before this one when they
# were the same; the case after a conversion still reads the files the old
# build wrote, hence one case late.
remove_same_case() {
  if [ -n "$same_case_to_remove" ] && ! $keep_runs; then
    rm -rf "${work:?}/old/$same_case_to_remove" "${work:?}/new/$same_case_to_remove"
  fi
  same_case_to_remove=""
}

# run_case NAME FUNCTION ARGS...: runs the case with both builds, compares
# the sandboxes and prints the verdict.
run_case() {
  local name=$1
  shift
  case_id=$(printf '%03d' "$cases")
  cases=$((cases + 1))
  in_sandbox old "$case_id" "$@"
  in_sandbox new "$case_id" "$@"
  remove_same_case

  differences=()
  diff_excerpt=""
  local kind path
  while read -r kind path; do
    note_difference "only in old: $path"
  done < <(comm -23 <(listing old) <(listing new))
  while read -r kind path; do
    note_difference "only in new: $path"
  done < <(comm -13 <(listing old) <(listing new))
  while read -r kind path; do
    if [ "$kind" = f ]; then
      compare_file "$path"
    fi
  done < <(comm -12 <(listing old) <(listing new))

  if [ ${#differences[@]} -eq 0 ]; then
    printf '%-60s same\n' "$name"
    same_case_to_remove=$case_id
    return
  fi
  different_cases=$((different_cases + 1))
  local shown=("${differences[@]:0:6}") more=""
  if [ ${#differences[@]} -gt 6 ]; then
    more="; and $((${#differences[@]} - 6)) more"
  fi
  local joined
  joined=$(printf '%s; ' "${shown[@]}")
  printf '%-60s DIFFERENT: %s%s  [%s]\n' "$name" "${joined%; }" "$more" "$case_id"
  if [ -n "$diff_excerpt" ]; then
    printf '    %s\n' "${diff_excerpt//$'\n'/$'\n'    }"
  fi
}

# ---------------------------------------------------------------- the cases

# Reading commands: info and scan in their forms, on the disc as a folder,
# its VIDEO_TS folder, its VIDEO_TS.IFO and its first title set's IFO alone.
case_info() {
  local disc=$1
  step info "$disc"
  step info "$disc" --json
  step -q info "$disc/VIDEO_TS"
  step info "$disc/VIDEO_TS/VIDEO_TS.IFO" --json
  step info "$disc/VIDEO_TS/VTS_01_0.IFO"
  step info "$disc/VIDEO_TS/VTS_01_0.IFO" --json
}

case_scan() {
  local disc=$1
  step scan "$disc"
  step -v scan "$disc"
  step scan "$disc" --json
  step scan "$disc" --full
  step scan "$disc" --full --json
}

# case_convert DISC [--set Name=Value]...: converts with the JSON log and the
# saved log, then lists the settings, which a run never stores.
case_convert() {
  local disc=$1
  shift
  step convert "$disc" "$run/out" --set AutoSaveLog=1 --json-log "$run/log.jsonl" "$@"
  step settings --json
}

case_convert_verbose() {
  step -v convert "$1" "$run/out" --set TitleMode=0
}

# Settings stored beforehand, the JSON log on stdout and the quiet stderr.
case_convert_stored_settings() {
  step settings set TitleMode=0 MenuMode=0 FullScan=1 DeletePCM=0 TitleMakeSup=0
  step settings
  step -q convert "$1" "$run/out" --json-log -
}

# A project folder that is not empty: refused, then replaced with --yes.
case_convert_again() {
  step convert "$1" "$run/out" --set MenuMode=0
  step convert "$1" "$run/out" --json-log "$run/refused.jsonl"
  step convert "$1" "$run/out" --yes --json-log "$run/replaced.jsonl"
}

# case_probe PROJECT FPS: probes every stream file of a project the old
# build wrote, in text and in JSON at the disc's rate.
case_probe() {
  local project=$1 fps=$2 file
  [ -d "$project" ] || return 0
  while IFS= read -r file; do
    step probe "$file"
    step probe "$file" --json --fps "$fps"
  done < <(find "$project" -type f \( -name '*.m2v' -o -name '*.ac3' -o -name '*.dts' \
    -o -name '*.mpa' -o -name '*.wav' \) | LC_ALL=C sort)
}

case_usage_errors() {
  local disc=$1
  step --version
  step --help
  local command
  for command in info scan probe convert settings; do
    step "$command" --help
  done
  step convert "$disc"
  step convert "$disc" "$run/out" --set TitleMode=2
  step convert "$disc" "$run/out" --set MenuMode=4
  step convert "$disc" "$run/out" --set NoSuchOption=1
  step convert "$disc" "$run/out" --set TitleMode=9
  step convert "$disc" "$run/out" --set FullScan=maybe
  step probe "$disc/VIDEO_TS/VIDEO_TS.IFO"
  step probe "$run/none.ac3" --fps 24
  step -q -v info "$disc"
  step info
}

case_failures() {
  local disc=$1
  step info "$disc/VIDEO_TS/VTS_01_1.VOB"
  step info "$disc/VIDEO_TS/VTS_01_1.VOB" --json
  step scan "$run/nowhere" --json
  step probe "$run/none.ac3" --json
  head -c 3000 "$disc/VIDEO_TS/VTS_01_1.VOB" >"$run/not_audio.ac3"
  step probe "$run/not_audio.ac3" --json
  step convert "$disc" "$run/no/parent"
  touch "$run/a_file"
  step convert "$disc" "$run/a_file"
  step convert "$disc" "$run/out" --json-log "$run/no/parent/log.jsonl"
  # A destination inside the source is refused; a copy of the disc keeps the
  # test discs safe from a build that would write there all the same.
  cp -r "$disc" "$run/disc"
  step convert "$run/disc" "$run/disc/VIDEO_TS/project"
}

case_settings() {
  step settings
  step settings --json
  step settings set TitleMode=0 AddSE=1 LastOpenProjectPath=/x
  step settings set TitleMode=0 AddSE=1 SUPMode=1 RLECompression=false
  step settings set DeleteSUP=0
  step settings set TitleMode=7
  step settings --json
  mkdir -p "$run/home/.config/Kestrune"
  echo '[1, 2' >"$run/home/.config/Kestrune/registry.json"
  step settings --json
  step settings
  step settings set MemoryManager=2
  step settings --json
}

case_damaged_settings_convert() {
  mkdir -p "$run/home/.config/Kestrune"
  echo 'not json' >"$run/home/.config/Kestrune/registry.json"
  step convert "$1" "$run/out" --json-log "$run/log.jsonl"
}

# Settings combinations that take different paths through the converter.
convert_variants=(
  ""
  "TitleMode=0 MenuMode=0"
  "TitleMode=3 MenuMode=1"
  "FullScan=1"
  "FullScan=1 TitleMode=0"
  "TitleMakeSup=0 DeleteSUP=0 SUPMode=0"
  "TitleMakeSup=0 TitleMode=0 SUPMode=1"
  "DeletePCM=0 AddSE=1 CorrectAC3Header=0 MemoryManager=2"
  "ExtractMenus=0 TitleMode=0"
  "ExtractTitles=0 MenuMode=0"
  "SetFolder=2 AutoSaveLog=2 ScriptNameAsFolder=0"
)

# set_options "A=1 B=2": the words --set A=1 --set B=2.
set_options() {
  local option
  for option in $1; do
    printf -- '--set\n%s\n' "$option"
  done
}

# disc_rate DISC: the disc's frame rate as the old build reads it, 25 when
# it cannot tell.
disc_rate() {
  local rate
  rate=$("$old_bin" info "$1" --json 2>/dev/null | sed -nE 's/^  "frameRate": ([0-9.]+),?$/\1/p')
  echo "${rate:-25}"
}

started=$SECONDS
echo "Comparing $old_bin (old) with $new_bin (new) on ${#discs[@]} discs in $discs_dir"

for name in "${discs[@]}"; do
  disc="$discs_dir/$name"
  run_case "$name: info" case_info "$disc"
  run_case "$name: scan" case_scan "$disc"
  for variant in "${convert_variants[@]}"; do
    mapfile -t options < <(set_options "$variant")
    run_case "$name: convert ${variant:-(defaults)}" case_convert "$disc" "${options[@]}"
    # The files of a conversion in VobID and in CellID mode; case_id is still
    # that of the conversion.
    if [ -z "$variant" ] || [ "$variant" = "TitleMode=0 MenuMode=0" ]; then
      run_case "$name: probe the files of convert ${variant:-(defaults)}" \
        case_probe "$work/old/$case_id/out" "$(disc_rate "$disc")"
    fi
  done
  run_case "$name: convert -v" case_convert_verbose "$disc"
  run_case "$name: convert -q with stored settings, JSON log on stdout" \
    case_convert_stored_settings "$disc"
  run_case "$name: convert into a project that is not empty, then --yes" case_convert_again "$disc"
done

# The commands that need no disc of their own run on pal_4x3 when it is there:
# it has menus, titles and subpictures.
sample_disc="$discs_dir/${discs[0]}"
for name in "${discs[@]}"; do
  if [ "$name" = pal_4x3 ]; then
    sample_disc="$discs_dir/$name"
  fi
done
run_case "usage errors, help and version" case_usage_errors "$sample_disc"
run_case "failures: not a disc, bad destinations, unwritable log" case_failures "$sample_disc"
run_case "settings: list, set, refused values, damaged file" case_settings
run_case "convert with a damaged settings file" case_damaged_settings_convert "$sample_disc"

remove_same_case
echo
echo "$cases cases, $((cases - different_cases)) same, $different_cases different" \
  "($((SECONDS - started)) s)"
if [ "$different_cases" -gt 0 ]; then
  echo "The runs are kept in $work (old/NNN and new/NNN, NNN the case number in brackets)."
  exit 1
fi
if ! $keep_runs; then
  rm -rf "$work"
fi
exit 0
