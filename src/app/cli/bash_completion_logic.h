// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

namespace tarvella {

// The part of the bash completion script that is the same whatever the
// commands and options: it reads the data functions and variables written
// before it (_tarvella_command, _tarvella_values, _tarvella_override_names,
// _tarvella_stored_names, _tarvella_setting_values). It needs no helper of
// the bash-completion package.
inline constexpr std::string_view kBashCompletionLogic = R"bash(
_tarvella_has_word() {
  local word
  for word in $1; do
    [[ $word == "$2" ]] && return 0
  done
  return 1
}

# Adds to replies each word of $1 that starts with $2, between $3 and $4.
_tarvella_add_words() {
  local word
  for word in $1; do
    [[ $word == "$2"* ]] && replies+=("${3-}$word${4-}")
  done
}

# Adds, after $1, the Name= of each option in $3 that starts with $2, or,
# once $2 holds Name=, that option's values.
_tarvella_add_settings() {
  local prefix=$1 text=$2 names=$3
  if [[ $text != *=* ]]; then
    _tarvella_add_words "$names" "$text" "$prefix" =
    nospace=1
    return
  fi
  local name=${text%%=*}
  _tarvella_has_word "$names" "$name" || return
  _tarvella_setting_values "$name"
  _tarvella_add_words "$REPLY" "${text#*=}" "$prefix$name="
}

# Adds, after $3, the completions of $2 as the value that $1 (a key of
# _tarvella_values) takes.
_tarvella_add_values() {
  _tarvella_values "$1" || return
  case $REPLY in
    @files)
      local file
      while IFS= read -r file; do
        replies+=("$3$file")
      done < <(compgen -f -- "$2")
      files=1
      ;;
    @override) _tarvella_add_settings "$3" "$2" "$_tarvella_override_names" ;;
    @stored) _tarvella_add_settings "$3" "$2" "$_tarvella_stored_names" ;;
    *) _tarvella_add_words "$REPLY" "$2" "$3" ;;
  esac
}

_tarvella() {
  # The words come from the line itself: COMP_WORDS splits Name=Value apart
  # or not, as COMP_WORDBREAKS says.
  local line=${COMP_LINE:0:COMP_POINT} cur=''
  local -a words
  IFS=$' \t\n' read -ra words <<<"$line"
  if [[ $line != *[[:space:]] ]] && ((${#words[@]} > 1)); then
    cur=${words[-1]}
    unset 'words[-1]'
  fi

  # The command the words name, and the option that waits for its value.
  local path='' option='' word REPLY _tarvella_subcommands _tarvella_options
  for word in "${words[@]:1}"; do
    if [[ -n $option ]]; then
      option=
    elif [[ $word == -* ]]; then
      if [[ $word != *=* ]] && _tarvella_values "${path:+$path }$word"; then
        option=$word
      fi
    else
      _tarvella_command "$path"
      if _tarvella_has_word "$_tarvella_subcommands" "$word"; then
        path=${path:+$path }$word
      fi
    fi
  done

  local -a replies=()
  local nospace='' files=''
  if [[ -n $option ]]; then
    _tarvella_add_values "${path:+$path }$option" "$cur" ''
  elif [[ $cur == --*=* ]] && _tarvella_values "${path:+$path }${cur%%=*}"; then
    _tarvella_add_values "${path:+$path }${cur%%=*}" "${cur#*=}" "${cur%%=*}="
  elif [[ $cur == -* ]]; then
    _tarvella_command "$path"
    _tarvella_add_words "$_tarvella_options" "$cur"
  else
    _tarvella_command "$path"
    _tarvella_add_words "$_tarvella_subcommands" "$cur"
    _tarvella_add_values "$path" "$cur" ''
  fi

  # Readline replaces only what follows the last word break ("=" among them
  # by default), so the replies start there too.
  local start=${#cur}
  while ((start > 0)) && [[ $COMP_WORDBREAKS != *"${cur:start-1:1}"* ]]; do
    start=$((start - 1))
  done
  COMPREPLY=("${replies[@]#"${cur:0:start}"}")
  if [[ -n $nospace ]]; then
    compopt -o nospace 2>/dev/null
  fi
  if [[ -n $files ]]; then
    compopt -o filenames -o default 2>/dev/null
  fi
  return 0
}
)bash";

}  // namespace tarvella
