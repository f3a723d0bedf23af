#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the generated completion function of tarvella on command lines as bash
# hands them over on Tab, once with bash's default COMP_WORDBREAKS (where "="
# breaks words) and once without "=", and compares the replies.
#
# Usage: bash --norc bash_completion_test.sh COMPLETION_FILE

set -u

completion=${1:?usage: bash_completion_test.sh COMPLETION_FILE}
# shellcheck source=/dev/null
source "$completion" || exit 1

# A folder of known files for the arguments that complete to files.
files=$(mktemp -d) || exit 1
trap 'rm -rf "$files"' EXIT
mkdir "$files/disc"
touch "$files/disc.iso" "$files/log.json"
cd "$files" || exit 1

default_breaks=$COMP_WORDBREAKS
failures=0

# COMP_WORDS and COMP_CWORD as bash sets them for the line: words split at
# white space and, where "=" breaks words, "=" a word of its own.
set_comp_words() {
  local line=$1 word piece
  local -a split
  COMP_WORDS=()
  read -ra split <<<"$line"
  for word in "${split[@]}"; do
    if [[ $COMP_WORDBREAKS == *=* ]]; then
      while [[ $word == *=* ]]; do
        piece=${word%%=*}
        [[ -n $piece ]] && COMP_WORDS+=("$piece")
        COMP_WORDS+=("=")
        word=${word#*=}
      done
      [[ -n $word ]] && COMP_WORDS+=("$word")
    else
      COMP_WORDS+=("$word")
    fi
  done
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
}

sorted() {
  printf '%s\n' "$@" | sort | tr '\n' ' '
}

run_case() {
  local line=$1 expected=$2 breaks=$3
  COMP_WORDBREAKS=$breaks
  COMP_LINE=$line
  COMP_POINT=${#line}
  set_comp_words "$line"
  COMPREPLY=()
  _tarvella
  local got wanted
  # shellcheck disable=SC2086 # the expected replies are a list of words
  got=$(sorted "${COMPREPLY[@]}") wanted=$(sorted $expected)
  if [[ $got != "$wanted" ]]; then
    printf 'FAIL %q (COMP_WORDBREAKS %q)\n  expected: %s\n  got:      %s\n' \
      "$line" "$breaks" "$wanted" "$got"
    failures=$((failures + 1))
  fi
}

# check LINE REPLIES [REPLIES_WITHOUT_EQUALS_BREAK]: the replies when "="
# breaks words and, where they differ, when it does not.
check() {
  run_case "$1" "$2" "$default_breaks"
  run_case "$1" "${3-$2}" "${default_breaks//=/}"
}

titles='TitleMakeSup= TitleMode= TitlePTSMode='

# Commands and their options
check 'tarvella ' 'info scan probe convert settings'
check 'tarvella con' 'convert'
check 'tarvella -q con' 'convert'
check 'tarvella convert --' '--help --set --yes --json-log --version --quiet --verbose'
check 'tarvella scan -' '-h --help --json --full --version -q --quiet -v --verbose'
check 'tarvella settings s' 'set'
check 'tarvella settings --j' '--json'
check 'tarvella probe --fps ' '25 29.97 30'
check 'tarvella probe --fps=29' '29.97' '--fps=29.97'

# The names --set takes and their values
check 'tarvella convert --set Tit' "$titles"
check 'tarvella convert --set TitleMode=' '0 1 2 3 4' \
  'TitleMode=0 TitleMode=1 TitleMode=2 TitleMode=3 TitleMode=4'
check 'tarvella convert --set TitleMode=3' '3' 'TitleMode=3'
check 'tarvella convert --set ExtractMenus=' '0 1 true false' \
  'ExtractMenus=0 ExtractMenus=1 ExtractMenus=true ExtractMenus=false'
check 'tarvella convert --set MenuMode=' '0 1 4' 'MenuMode=0 MenuMode=1 MenuMode=4'
check 'tarvella convert --set=Menu' 'MenuMode= MenuPTSMode=' '--set=MenuMode= --set=MenuPTSMode='
check 'tarvella convert disc out --set ContrastP=1' '1 10 11 12 13 14 15' \
  'ContrastP=1 ContrastP=10 ContrastP=11 ContrastP=12 ContrastP=13 ContrastP=14 ContrastP=15'
check 'tarvella convert --set DeleteS' 'DeleteSUP='
# Too many values to list, or none to list
check 'tarvella convert --set RecutMode=' ''
check 'tarvella convert --set BlankBmpStubColor=' ''
# Held options: never offered, their values neither
check 'tarvella convert --set Last' ''
check 'tarvella convert --set ActivePage=' ''
check 'tarvella convert --set Log' 'LogColorClosedCaption= LogColorInterleaving= LogColorAudioPTS=
  LogColorSlideShow= LogColorVideoCorrectAspect= LogColorVideoCorrectCCaption=
  LogColorVOBScannerInfo= LogColorSPEffects= LogColorSPBlankIns= LogColorHLSame='

# settings set: the names a save keeps
check 'tarvella settings set Ti' "$titles"
check 'tarvella settings set TitleMode=' '0 1 2 3 4' \
  'TitleMode=0 TitleMode=1 TitleMode=2 TitleMode=3 TitleMode=4'
check 'tarvella settings set AddSE=1 Delete' 'DeletePCM='
check 'tarvella settings set DeleteSUP=' ''
check 'tarvella settings set Log' ''

# Files
check 'tarvella info di' 'disc disc.iso'
check 'tarvella convert --set TitleMode=1 ' 'disc disc.iso log.json'
check 'tarvella convert disc out --json-log l' 'log.json'
check 'tarvella convert disc out --json-log=l' 'log.json' '--json-log=log.json'
check 'tarvella settings ' 'set'

if ((failures > 0)); then
  echo "$failures completion cases failed"
  exit 1
fi
echo "every completion case passed"
