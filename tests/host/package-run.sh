#!/bin/sh
# Builds the release archive from the Windows build, checks what it holds, unpacks it
# and scores the sample with the unpacked norvel-host.exe and Stats.dll under Wine.
# usage: package-run.sh CPACK WIN32_BUILD_DIR WINE EXPECTED_SUMMARY COUNTRY_FILE SAMPLE_LOG
set -eu
cpack=$1 win32=$2 wine=$3 expected=$4 cty=$5 sample=$6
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
contents=$(cd "$scratch/unpacked" && find . -type f | sort | tr '\n' ' ')
wanted="./$top/INSTALL.txt ./$top/Stats.dll ./$top/cabrillo.ini ./$top/norvel-host.exe "
if [ "$contents" != "$wanted" ]; then
  echo "the archive holds: $contents"
  echo "instead of:        $wanted"
  exit 1
fi
[ -s "$scratch/unpacked/$top/cabrillo.ini" ] && { echo "cabrillo.ini is not empty"; exit 1; }

# The archive ships the program and the plug-in stripped; the build keeps their debug information.
for file in Stats.dll norvel-host.exe; do
  if grep -q -a '\.debug_' "$scratch/unpacked/$top/$file"; then echo "$file in the archive carries debug information"; exit 1; fi
  if ! grep -q -a '\.debug_' "$win32/bin/$file"; then echo "$file in the build lost its debug information"; exit 1; fi
done

sh "$here/golden-run.sh" "$expected" -- "$wine" "$scratch/unpacked/$top/norvel-host.exe" --cty "$cty" "$sample"
