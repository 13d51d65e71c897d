#!/bin/sh
# The Windows release archive: its guide reads in Notepad (CR LF line ends) and says how to
# start the program from a command prompt; the program started with no arguments by
# another program, which owns the console, says what is missing and exits at once instead
# of waiting for Enter as it does in a console window of its own.
# usage: archive-run.sh CPACK WIN32_BUILD_DIR WINE
set -eu
cpack=$1 win32=$2 wine=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" --config "$win32/CPackConfig.cmake" -B "$scratch/out" >/dev/null
set -- "$scratch"/out/*.zip
[ $# -eq 1 ] && [ -f "$1" ] || { echo "no single archive in $scratch/out"; exit 1; }
(cd "$scratch" && cmake -E tar xf "$1")
guide="$scratch/$(basename "$1" .zip)/INSTALL.txt"

lines=$(wc -l <"$guide")
crlf=$(grep -c "$(printf '\r')\$" "$guide" || true)
[ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || { echo "INSTALL.txt: $crlf of $lines lines end in CR LF"; exit 1; }
[ "$(tail -c 2 "$guide" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "INSTALL.txt: the last line has no CR LF"; exit 1; }
grep -q "command prompt" "$guide" || { echo "INSTALL.txt does not say how to open a command prompt"; exit 1; }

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
echo "INSTALL.txt in CR LF ($lines lines); norvel-host.exe without arguments exits 2 at once"
