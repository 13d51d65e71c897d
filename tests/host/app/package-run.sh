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

# Unpacked under a Cyrillic folder and with the log under a Polish one: the program must
# find the DLL beside itself and open the log by their wide names. Wine reads the
# command line in the locale's encoding.
export LC_ALL=C.UTF-8
unpacked="$scratch/Программы"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$archive")
mkdir "$scratch/Łódź"
cp "$sample" "$scratch/Łódź/dziennik.adi"
sample="$scratch/Łódź/dziennik.adi"
top=$(basename "$archive" .zip)
contents=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
wanted="./$top/COPYRIGHT.txt ./$top/INSTALL.txt ./$top/LICENSE.txt ./$top/MASTER.SCP ./$top/Stats.dll"
wanted="$wanted ./$top/cabrillo.ini ./$top/cty-LICENSE.txt ./$top/cty.csv ./$top/cty.dat"
wanted="$wanted ./$top/mingw-w64-LICENSE.txt ./$top/norvel-host.exe "
if [ "$contents" != "$wanted" ]; then
  echo "the archive holds: $contents"
  echo "instead of:        $wanted"
  exit 1
fi
[ -s "$unpacked/$top/cabrillo.ini" ] && { echo "cabrillo.ini is not empty"; exit 1; }
grep -q "Permission is hereby granted" "$unpacked/$top/cty-LICENSE.txt" || { echo "no MIT notice"; exit 1; }

# The archive ships the program and the plug-in stripped; the build keeps their debug information.
for file in Stats.dll norvel-host.exe; do
  if grep -q -a '\.debug_' "$unpacked/$top/$file"; then echo "$file in the archive carries debug information"; exit 1; fi
  if ! grep -q -a '\.debug_' "$win32/bin/$file"; then echo "$file in the build lost its debug information"; exit 1; fi
done

# No --cty: the country files beside the program score the sample; with --check the
# calls are looked up in the MASTER.SCP beside it.
sh "$here/../support/golden-run.sh" "$expected" --crlf -- "$wine" "$unpacked/$top/norvel-host.exe" "$sample"
check=$("$wine" "$unpacked/$top/norvel-host.exe" --check "$sample" 2>&1)
if echo "$check" | grep -q "no MASTER.SCP\|no country file\|no .*cty.csv" || ! echo "$check" | grep -q "not in MASTER.SCP"; then
  echo "$check" | head -3
  exit 1
fi
exit 0
