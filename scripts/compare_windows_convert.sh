#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Converts test discs with the Windows build under Wine and with the Linux
# build, and compares the project folders byte for byte. Both builds take
# ScenaristProjectFolder=D:\Ref\ from their stored settings: the Windows
# build from the registry (checked with Wine's reg.exe), the Linux build
# from its settings file. With it every File= path of the script is the same
# on both systems.
#
# Usage: compare_windows_convert.sh WINDOWS_TARVELLA LINUX_TARVELLA DISC...
#
#   WINDOWS_TARVELLA  tarvella.exe of the Windows build
#   LINUX_TARVELLA    tarvella of the Linux build
#   DISC              a test disc folder (holding VIDEO_TS), e.g.
#                     build/tests/fixtures/discs/pal_4x3
#
# Environment: WINEPREFIX, the Wine prefix to run in (made with
# `wineboot -i`); its HKEY_CURRENT_USER\Software\Kestrune is replaced.
# COMPARE_WORK=DIR keeps the runs in DIR instead of a scratch folder.
#
# Every file is compared byte for byte but two kinds, whose paths differ by
# nature ("Z:\work\..." against "/work/..."): the saved log Tarvella.log,
# which also holds clock times, is left out, and the subtitle lists (.sst)
# are compared without their "Directory" line, the folder they lie in.
# Exits 0 when every project is the same, 1 on any difference or failure,
# 2 on bad usage.
set -euo pipefail

if [ $# -lt 3 ] || [ ! -f "$1" ] || [ ! -x "$2" ]; then
  echo "usage: $0 WINDOWS_TARVELLA LINUX_TARVELLA DISC..." >&2
  exit 2
fi
windows_tarvella=$1
linux_tarvella=$2
shift 2
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix made with wineboot -i}"
export WINEPREFIX WINEDEBUG=-all DISPLAY=

if [ -n "${COMPARE_WORK:-}" ]; then
  work=$COMPARE_WORK
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
work=$(cd "$work" && pwd)

settings_key='HKCU\Software\Kestrune\Tarvella 2.0'
project_folder='D:\Ref\'

# Stores the setting with the Windows build and reads it back from the
# registry past the program.
store_windows_settings() {
  wine reg delete 'HKCU\Software\Kestrune' /f >/dev/null 2>&1 || true
  wine "$windows_tarvella" settings set "ScenaristProjectFolder=$project_folder" \
    >"$work/windows-settings.out" 2>&1
  if ! wine reg query "$settings_key" /v ScenaristProjectFolder 2>/dev/null | tr -d '\r' |
    grep -qF "$project_folder"; then
    echo "the Windows build did not store ScenaristProjectFolder in $settings_key" >&2
    cat "$work/windows-settings.out" >&2
    return 1
  fi
}

# The Linux runs share a sandbox of their own (settings, temporary and cache
# folders, HOME).
linux_sandbox=$work/linux-sandbox
linux_environment=(TARVELLA_CONFIG_DIR="$linux_sandbox/config"
  XDG_RUNTIME_DIR="$linux_sandbox/runtime" XDG_CACHE_HOME="$linux_sandbox/cache"
  HOME="$linux_sandbox/home")

store_linux_settings() {
  mkdir -p "$linux_sandbox/config" "$linux_sandbox/runtime" "$linux_sandbox/cache" \
    "$linux_sandbox/home"
  chmod 700 "$linux_sandbox/runtime"
  env "${linux_environment[@]}" "$linux_tarvella" settings set \
    "ScenaristProjectFolder=$project_folder" >/dev/null
}

# convert SYSTEM DISC PROJECT: converts DISC into the folder PROJECT with the
# build of SYSTEM (windows or linux).
convert() {
  local system=$1 disc=$2 project=$3 status=0
  mkdir -p "$(dirname "$project")"
  if [ "$system" = windows ]; then
    wine "$windows_tarvella" -q convert "$(winepath -w "$disc")" "$(winepath -w "$project")" \
      >"$project.out" 2>"$project.err" || status=$?
  else
    env "${linux_environment[@]}" "$linux_tarvella" -q convert "$disc" "$project" \
      >"$project.out" 2>"$project.err" || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "the $system build could not convert $disc:" >&2
    cat "$project.err" >&2
    return 1
  fi
}

listing() {
  (cd "$1" && find . -type f ! -name Tarvella.log | LC_ALL=C sort)
}

# A subtitle list names the folder it lies in, in the system's own form.
without_folder_line() {
  local cr=$'\r'
  sed -E "s/^(Directory +)[^$cr]*/\1<FOLDER>/" "$1"
}

same_file() {
  case "$1" in
    *.sst) cmp -s <(without_folder_line "$1") <(without_folder_line "$2") ;;
    *) cmp -s "$1" "$2" ;;
  esac
}

# compare_projects LINUX WINDOWS: prints what differs; false when anything does.
compare_projects() {
  local linux=$1 windows=$2 file count=0 different=0
  if ! diff <(listing "$linux") <(listing "$windows") >"$windows.listing.diff"; then
    echo "The two builds wrote different files (< Linux, > Windows):" >&2
    head -n 20 "$windows.listing.diff" >&2
    return 1
  fi
  while IFS= read -r file; do
    count=$((count + 1))
    if ! same_file "$linux/$file" "$windows/$file"; then
      echo "DIFFERENT: $file" >&2
      different=$((different + 1))
    fi
  done < <(listing "$linux")
  if [ "$count" -eq 0 ] || [ "$different" -ne 0 ]; then
    echo "$different of $count files differ between the Linux and the Windows build." >&2
    return 1
  fi
  echo "$(basename "$linux"): the Windows build wrote the same $count files as the Linux build."
}

store_windows_settings
store_linux_settings
failed=0
for disc in "$@"; do
  disc=$(cd "$disc" && pwd)
  # The project folder, and so the script, takes its name from the destination.
  name=$(basename "$disc")
  convert windows "$disc" "$work/windows/$name"
  convert linux "$disc" "$work/linux/$name"
  compare_projects "$work/linux/$name" "$work/windows/$name" || failed=1
done
exit "$failed"
