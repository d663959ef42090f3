#!/usr/bin/env bash
# The bash completion the build wrote completes every command that quorrin-cli --help lists,
# and each command's options.
set -euo pipefail
program=$1
completion=$2
bash -n "$completion"
commands=$("$program" --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "no commands in $program --help"; exit 1; }

complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorrin_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}

offered=$(complete_words quorrin-cli "")
for command in $commands; do
  grep -qx "$command" <<<"$offered" || { echo "command $command not completed"; exit 1; }
  options=$("$program" "$command" --help | sed -n '/^Options:/,/^$/p' |
            sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n')
  offered_options=$(complete_words quorrin-cli "$command" "-")
  for option in $options; do
    grep -qx -- "$option" <<<"$offered_options" ||
      { echo "option $option of $command not completed"; exit 1; }
  done
done
echo "the bash completion offers every command and option"
