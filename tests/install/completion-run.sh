#!/bin/bash
# Sources the completion the build made in a bash and completes as a user would: every
# option of the program's --help after "-", "--ch" to --check and --chart, files after
# --cty, folders only after --workdir, after --check= the kinds the program takes.
# usage: completion-run.sh PROGRAM COMPLETION
set -eu
program=$(realpath "$1") completion=$(realpath "$2")
. "$(dirname "$0")/help-options.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/logs" && touch "$scratch/contest.adi" "$scratch/UA3XYZ.cbr" "$scratch/cty.dat"
cd "$scratch"

# completes WORD...: what the completion offers for the last word, sorted, one a line.
completes() {
  bash -c '
    source "$0"
    function=$(complete -p norvel-host | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    COMP_WORDS=(norvel-host "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    # "=" breaks words: the word completed after "--check" "=" is empty, as bash gives it.
    word=${COMP_WORDS[COMP_CWORD]}
    [ "$word" = = ] && word=
    "$function" norvel-host "$word" "${COMP_WORDS[COMP_CWORD-1]}"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' "$completion" "$@" | LC_ALL=C sort
}

failed=0
expect() {
  local what=$1 expected=$2
  shift 2
  local actual
  actual=$(completes "$@" | tr '\n' ' ')
  if [ "$actual" != "$expected" ]; then
    echo "$what: offered \"$actual\", expected \"$expected\""
    failed=1
  fi
}
expect "--ch" "--chart --check " --ch
expect "every option" "$(help_options "$program" | LC_ALL=C sort | tr '\n' ' ')" -
expect "a FILE after --cty" "UA3XYZ.cbr contest.adi cty.dat logs " --cty ""
expect "a DIR after --workdir" "logs " --workdir ""
expect "a log, ADIF or Cabrillo" "UA3XYZ.cbr contest.adi logs " --check ""
expect "no file for a call" "" --call ""
# The kinds as the program names them when it is given one it does not know.
kinds=$("$program" --check=? LOG 2>&1 | sed -n 's/.*the kinds: //p' | tr -d ',')
[ -n "$kinds" ] || { echo "norvel-host --check=? named no kinds"; failed=1; }
expect "every kind after --check=" "$(printf '%s\n' all $kinds | LC_ALL=C sort | tr '\n' ' ')" --check =
expect "all or a kind begun" "after-end all " --check = a
expect "the next kind after a comma, never all" "duplicate,after-end " --check = duplicate,a
expect "the kinds with --check= in the word" "--check=new-multiplier " --check=new
[ "$failed" -eq 0 ] && echo "the completion offers the $(help_options "$program" | wc -l) options of --help and $(echo $kinds | wc -w) kinds"
exit "$failed"
