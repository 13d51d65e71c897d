#!/bin/sh
# Builds the release archive from the Windows build, checks what it holds, unpacks it
# and scores the sample with the unpacked norvel-host.exe and Stats.dll under Wine, which
# find the country files beside them.
# usage: package-run.sh CPACK WIN32_BUILD_DIR WINE EXPECTED_SUMMARY SAMPLE_LOG
set -eu
cpack=$1 win32=$2 wine=$3 expected=$4 sample=$5
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" --config "$win32/CPackConfig.cmake" -B "$scratch/out" >/dev/null
set -- "$scratch"/out/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no single archive in $scratch/out"; exit 1; }
archive=$1

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$archive")
top=$(basename "$archive" .zip)
contents=$(cd "$scratch/unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
wanted="./$top/INSTALL.txt ./$top/MASTER.SCP ./$top/Stats.dll ./$top/cabrillo.ini ./$top/cty-LICENSE.txt"
wanted="$wanted ./$top/cty.csv ./$top/cty.dat ./$top/norvel-host.exe "
if [ "$contents" != "$wanted" ]; then
  echo "the archive holds: $contents"
  echo "instead of:        $wanted"
  exit 1
fi
[ -s "$scratch/unpacked/$top/cabrillo.ini" ] && { echo "cabrillo.ini is not empty"; exit 1; }
grep -q "Permission is hereby granted" "$scratch/unpacked/$top/cty-LICENSE.txt" || { echo "no MIT notice"; exit 1; }

# --check: MASTER.SCP beside the program is found too (a call of the sample it holds is
# not listed as unknown).
sh "$here/golden-run.sh" "$expected" --crlf -- "$wine" "$scratch/unpacked/$top/norvel-host.exe" "$sample"
check=$("$wine" "$scratch/unpacked/$top/norvel-host.exe" --check "$sample" 2>&1)
echo "$check" | grep -q "no MASTER.SCP\|no country file" && { echo "$check" | head -3; exit 1; }
exit 0
