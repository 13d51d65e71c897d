#!/bin/sh
# --help fits a terminal, says --check=all and --all apart in a line each and ends with the
# exit codes; --version names the program's version and the plug-in's rule set, and exits 0.
# usage: help-run.sh PROGRAM
set -eu
program=$1
help=$("$program" --help)
failed=0
wide=$(echo "$help" | awk 'length($0) > 80')
[ -z "$wide" ] || { echo "past 80 columns:"; echo "$wide"; failed=1; }
for alike in --check=all --all; do
  echo "$help" | grep -q -- "^$alike [a-z]" || { echo "no line of its own says what $alike does"; failed=1; }
done
tail=$(echo "$help" | tail -4)
expected="Exit status:
  0  the log was scored
  1  the log, the plug-in or another file was refused, or QSOs were lost
  2  the command line was wrong: an unknown option or a missing or bad value"
[ "$tail" = "$expected" ] || { echo "--help ends:"; echo "$tail"; failed=1; }
echo "$help" | grep -q "Excludes\|REQUIRED\|:INT" && { echo "CLI11's notes in --help:"; echo "$help" | grep "Excludes\|REQUIRED\|:INT"; failed=1; }

version=$("$program" --version) || { echo "--version exited $?"; failed=1; }
case "$version" in
  "norvel-host "[0-9]*.[0-9]*"
plug-in "*": rule set \"NORVEL PSK125\", version "[0-9]*) ;;
  *) echo "--version: $version"; failed=1 ;;
esac
[ "$failed" -eq 0 ] && echo "--help within 80 columns with the exit codes; --version: $version"
exit "$failed"
