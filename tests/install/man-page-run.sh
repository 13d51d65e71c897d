#!/bin/sh
# Renders the man page the build made and checks that it has an entry for every option of
# the program's --help, and the exit codes.
# usage: man-page-run.sh PROGRAM MAN_PAGE
set -eu
program=$1 page=$2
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
[ "$failed" -eq 0 ] && echo "the man page lists the $(help_options "$program" | wc -l) options of --help and the exit codes"
exit "$failed"
