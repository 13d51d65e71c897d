#!/bin/bash
# Texts from outside never reach the terminal raw: a log whose station, calls, bands,
# submodes, exchanges and tag names hold ESC sequences (a screen clear, OSC 52 that writes
# the clipboard, OSC 0 that retitles the window), C1 as UTF-8 and stray C1 bytes, and a file
# name holding one, through every text output of the program. What it prints must hold no
# control byte but line feed, tab and (--raw) the plug-in's CR, and show the bytes as \x1b.
# usage: control-bytes-run.sh -- COMMAND [ARGUMENT]...
set -u
[ "${1:-}" = "--" ] && shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
cd "$scratch"
esc=$'\x1b'
field() { printf '<%s:%d>%s' "$1" "${#2}" "$2"; }
qso() {  # call time band submode exchange
  field CALL "$1"; printf '<QSO_DATE:8>20240217'; field TIME_ON "$2"; field BAND "$3"
  printf '<MODE:3>PSK'; field SUBMODE "$4"; field SRX_STRING "$5"
  field STATION_CALLSIGN "UA3XYZ${esc}]0;owned${esc}\\"; printf '<EOR>\n'
}
{
  printf '<EOH>\n'
  qso "DL1ABC" 1200 40m PSK31 123
  qso "DL2${esc}[2J" 1201 40m PSK31 124
  qso "DL3X" 1202 "20m${esc}]52;c;aGk=$(printf '\a')" PSK31 125
  qso "DL4X" 1203 20m $'PSK\xc2\x9b2J' $'59\x9b'
  qso "OK1AB" 1204 15m PSK31 $'1\x1b[31m'
  printf '<BAD\x1bTAG:1>x<EOR>\n'
} >log.adi
cp log.adi "name${esc}[1m.adi"

failed=0
check() {  # what, shown (whether the output names a text with the escape), then the command
  local what=$1 shown=$2 status=0
  shift 2
  "$@" </dev/null >out 2>err || status=$?
  if [ "$status" -gt 1 ]; then
    echo "FAIL $what: exit $status"; cat err; failed=1; return
  fi
  if LC_ALL=C grep -qaP '[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]|\xc2[\x80-\x9f]|[\x80-\x9f]' out err; then
    echo "FAIL $what: a control byte reached the terminal:"
    LC_ALL=C grep -naP '[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]|\xc2[\x80-\x9f]|[\x80-\x9f]' out err | cat -v | head -5
    failed=1
  elif [ "$shown" = shown ] && ! grep -qa -e '\\x1b' -e '\\u001b' out err; then
    echo "FAIL $what: the escape is not shown as \\x1b"; failed=1
  else
    echo "ok   $what"
  fi
}
run=("$@" --workdir state)
check "summary" shown "${run[@]}" log.adi
check "--check=all" shown "${run[@]}" --check=all log.adi
check "--json" shown "${run[@]}" --json log.adi
check "--rates --mults" - "${run[@]}" --rates --mults --all log.adi
check "--raw" - "${run[@]}" --raw log.adi
check "--strict" shown "${run[@]}" --strict log.adi
check "a file name" shown "${run[@]}" --check "name${esc}[1m.adi"
check "a missing file's name" shown "${run[@]}" "gone${esc}[1m.adi"
exit $failed
