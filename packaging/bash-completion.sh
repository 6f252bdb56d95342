#!/usr/bin/env bash
# Writes velmora-render's bash completion from the option table its --help
# prints (kUsage in tools/velmora-render/options.cpp), so an option added
# there is completed with the next build and the two cannot drift.
#
#   bash bash-completion.sh path/to/velmora-render > velmora-render
#
# Every word of the help that starts with - or -- and a letter, at the
# start of a line or after a space, "(", "[", "|" or ",", is an option. One
# followed by a word in capitals (FILE, T, WxH, N) takes a value; a value
# whose word starts with FILE is completed with file names, any other with
# nothing (it is a text to type).
set -euo pipefail
export LC_ALL=C

help="$("$1" --help)"
options=() fileOptions=() valueOptions=()
declare -A seen=() takes=()
while read -r option value; do
  [ -n "${seen[$option]:-}" ] || { seen[$option]=1; options+=("$option"); }
  # The first mention with a value decides what kind of value it is.
  if [ -n "$value" ] && [ -z "${takes[$option]:-}" ]; then takes[$option]="$value"; fi
done < <(grep -oE '(^|[ ([|,])--?[a-z][a-z0-9-]*( [A-Z][A-Za-z0-9.]*)?' <<< "$help" |
         sed -E 's/^[ ([|,]//')

[ ${#options[@]} -gt 0 ] || { echo "bash-completion.sh: no option in $1 --help" >&2; exit 1; }
for option in "${options[@]}"; do
  case "${takes[$option]:-}" in
    "") ;;
    FILE*) fileOptions+=("$option") ;;
    *) valueOptions+=("$option") ;;
  esac
done
join() { local IFS="$1"; shift; echo "$*"; }

# The case arms for values; none when no option takes such a value.
fileArm="" valueArm=""
if [ ${#fileOptions[@]} -gt 0 ]; then
  fileArm="        $(join '|' "${fileOptions[@]}"))
            # bash-completion's file completion when it is loaded (quoting,
            # ~), otherwise bash's own.
            if declare -F _filedir >/dev/null; then
                _filedir
            else
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- \"\$cur\")
            fi
            return 0
            ;;"
fi
if [ ${#valueOptions[@]} -gt 0 ]; then
  valueArm="        $(join '|' "${valueOptions[@]}"))
            return 0  # a text, a number or a formula: nothing to offer
            ;;"
fi

cat <<EOF
# bash completion for velmora-render. Made at build time from
# velmora-render --help by packaging/bash-completion.sh: do not edit.

_velmora_render() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur="\${COMP_WORDS[COMP_CWORD]}" prev=""
        [ "\$COMP_CWORD" -gt 0 ] && prev="\${COMP_WORDS[COMP_CWORD-1]}"
    fi
    COMPREPLY=()
    case "\$prev" in
$fileArm
$valueArm
    esac
    mapfile -t COMPREPLY < <(compgen -W "$(join ' ' "${options[@]}")" -- "\$cur")
}
complete -F _velmora_render velmora-render
EOF
