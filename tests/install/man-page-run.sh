#!/bin/sh
# Renders the man page the build made and checks that it has an entry for every option of
# the program's --help, and the exit codes; that its NAME line names both kinds of log; and
# that its EXAMPLES hold every command of the README's examples.
# usage: man-page-run.sh PROGRAM MAN_PAGE README
set -eu
program=$1 page=$2 readme=$3
. "$(dirname "$0")/help-options.sh"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1)
failed=0
for option in $(help_options "$program"); do
  # An entry starts its line: "       --cty FILE", "       -h, --help".
  if ! echo "$rendered" | grep -Eq -- "^ +(-[a-zA-Z], )?(--[a-z-]+, )?$option( |,|\$)"; then
    echo "the man page has no entry for $option"
    failed=1
  fi
done
for code in 0 1 2; do
  echo "$rendered" | sed -n '/Exit status:/,$p' | grep -Eq "^ +$code +[a-z]" || { echo "no exit code $code"; failed=1; }
done
name=$(echo "$rendered" | sed -n '/^NAME/,/^[A-Z]/p' | tr -s ' \n' '  ')
case "$name" in *" ADIF or Cabrillo "*) ;; *) echo "NAME: $name"; failed=1 ;; esac
examples=$(echo "$rendered" | sed -n '/^EXAMPLES/,/^[A-Z]/p')
commands=$(sed -n '/^## norvel-host/,/^```$/p' "$readme" | sed -n 's/^\(norvel-host[^#]*[^ #]\) *#.*/\1/p')
[ -n "$commands" ] || { echo "no example command found in $readme"; failed=1; }
echo "$commands" | while read -r command; do
  echo "$examples" | grep -qxF -- "       $command" || { echo "EXAMPLES lack: $command"; exit 1; }
done || failed=1
[ "$failed" -eq 0 ] && echo "the man page lists the $(help_options "$program" | wc -l) options of --help, the exit codes and $(echo "$commands" | wc -l) examples"
exit "$failed"
