#!/bin/sh
# The Windows release archive: its guide and licences read in Notepad (CR LF line ends), the
# guide says how to start the program from a command prompt; the licences are MIT's and, for
# every runtime file the compiler links in statically, a paragraph of COPYRIGHT.txt; the
# program started with no arguments by another program, which owns the console, says what is
# missing and exits at once instead of waiting for Enter as it does in a console window of its
# own; its --help spells the Windows paths with backslashes.
# usage: archive-run.sh CPACK WIN32_BUILD_DIR WINE CXX
set -eu
cpack=$1 win32=$2 wine=$3 cxx=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" --config "$win32/CPackConfig.cmake" -B "$scratch/out" >/dev/null
set -- "$scratch"/out/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no single archive in $scratch/out"; exit 1; }
(cd "$scratch" && cmake -E tar xf "$1")
top="$scratch/$(basename "$1" .zip)"
guide="$top/INSTALL.txt"

for text in INSTALL.txt LICENSE.txt COPYRIGHT.txt; do
  lines=$(wc -l <"$top/$text")
  crlf=$(grep -c "$(printf '\r')\$" "$top/$text" || true)
  [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || { echo "$text: $crlf of $lines lines end in CR LF"; exit 1; }
  [ "$(tail -c 2 "$top/$text" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "$text: the last line has no CR LF"; exit 1; }
done
grep -q "command prompt" "$guide" || { echo "INSTALL.txt does not say how to open a command prompt"; exit 1; }
if ! grep -q "^MIT License" "$top/LICENSE.txt" || ! grep -q "Copyright (c) 2027 The NORVEL plug-in authors" "$top/LICENSE.txt"; then
  echo "LICENSE.txt is not the MIT licence of the NORVEL plug-in authors"; exit 1
fi
grep -q "winpthreads" "$top/mingw-w64-LICENSE.txt" || { echo "mingw-w64-LICENSE.txt holds no notices of the runtime"; exit 1; }

# The Files patterns of COPYRIGHT.txt but its own "*", one a line; then the runtime files
# that -static links into Stats.dll and norvel-host.exe, each of which one of them must match.
patterns=$(tr -d '\r' <"$top/COPYRIGHT.txt" | awk '
  /^Files:/ { infiles = 1; sub(/^Files:/, "") }
  /^[A-Za-z-]+:/ && !/^Files:/ { infiles = 0 }
  /^$/ { infiles = 0 }
  infiles { for (i = 1; i <= NF; i++) if ($i != "*") print $i }')
set -f
for runtime in libstdc++.a libgcc.a libgcc_eh.a libwinpthread.a libmingw32.a libmingwex.a crt2.o dllcrt2.o; do
  path=$(realpath "$("$cxx" -print-file-name="$runtime")")
  [ -f "$path" ] || { echo "$cxx has no $runtime"; exit 1; }
  covered=
  for pattern in $patterns; do
    case $path in $pattern) covered=$pattern ;; esac
  done
  [ -n "$covered" ] || { echo "COPYRIGHT.txt names no licence for $path, linked into the Windows programs"; exit 1; }
done
set +f

# Standard input stays open and empty: a program waiting for Enter would wait out the
# timeout, which no loaded machine needs to start it.
mkfifo "$scratch/stdin"
sleep 300 >"$scratch/stdin" &
holder=$!
status=0
err=$(timeout 120 "$wine" "$scratch/$(basename "$1" .zip)/norvel-host.exe" <"$scratch/stdin" 2>&1 >/dev/null) || status=$?
kill "$holder" 2>/dev/null || true
if [ "$status" -ne 2 ] || ! echo "$err" | grep -q "LOG is required"; then
  echo "norvel-host.exe with no arguments and no console of its own exited $status: $err"
  exit 1
fi

# The state paragraph, joined: the settings file as Windows spells it, the folder too.
state=$("$wine" "$top/norvel-host.exe" --help | tr -d '\r' | sed -n '/^State:/,/^$/p' | tr '\n' ' ')
case "$state" in
  *"(Plugins\\TOLKA.ini)"*) ;;
  *) printf '%s\n' "--help does not spell Plugins\\TOLKA.ini: $state"; exit 1 ;;
esac
folder=$(printf '%s\n' "$state" | sed -n 's/.*, here \([^ ]*\)\. .*/\1/p')
case "$folder" in
  [A-Z]:\\*\\norvel-host) ;;
  *) printf '%s\n' "--help names the state folder \"$folder\": $state"; exit 1 ;;
esac
printf '%s\n' "INSTALL.txt, LICENSE.txt, COPYRIGHT.txt in CR LF; norvel-host.exe without arguments exits 2 at once; --help: $folder"
