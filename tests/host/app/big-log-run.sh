#!/bin/sh
# A log larger than the 32-bit program's address space, as a sparse file that takes no disk
# space: the run must say so in words, exit 1 and print no score.
# usage: big-log-run.sh SIZE -- COMMAND [ARGUMENT]...
set -eu
size=$1
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
truncate -s "$size" "$scratch/big.adi"
status=0
"$@" "$scratch/big.adi" >"$scratch/out" 2>"$scratch/err" || status=$?
expected="the log is too large for the 32-bit program: use the native norvel-host"
if [ "$status" -ne 1 ] || [ -s "$scratch/out" ] || ! grep -qF "$expected" "$scratch/err"; then
  echo "a log of $size: exit $status, expected 1 and on standard error: $expected" >&2
  echo "standard output:" >&2; head -c 2000 "$scratch/out" >&2
  echo "standard error:" >&2; head -c 2000 "$scratch/err" >&2
  exit 1
fi
