#!/bin/sh
# The hand-worked contest through the built program: its results and an entrant's report as
# the golden files have them (the entrant's file named with the system's separator made '/').
# usage: hand-run.sh SOURCE_DIR -- PROGRAM [ARGS...]
set -eu
source=$1
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/hand"
cp "$source"/hand/*.log "$scratch/hand/"
cd "$scratch"
"$@" --cross-check --all hand --output-dir out >summary.txt 2>errors.txt || { cat summary.txt errors.txt; exit 1; }
failed=0
for name in results.txt OH2BU.txt; do
  tr -d '\r' <"out/$name" | sed 's|hand\\|hand/|' >got.txt
  cmp -s got.txt "$source/golden/$name" || { echo "$name differs:"; diff "$source/golden/$name" got.txt | head -20; failed=1; }
done
[ "$failed" -eq 0 ] && echo "the hand-worked contest: results.txt and OH2BU.txt as expected"
exit "$failed"
