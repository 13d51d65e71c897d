#!/bin/sh
# Runs a command in a scratch folder, with no terminal to answer it, and compares, byte
# for byte, what it prints and the files it writes there with golden files; on a
# difference it shows the first one. --put NAME=FILE places a copy of FILE there first.
# --crlf: the command is a Windows one, whose standard output ends its lines with CR LF
# where the golden file has LF. The native program keeps its state in state/ there.
# With NORVEL_UPDATE_GOLDEN=1 what differs is written over its golden file instead.
# usage: golden-run.sh EXPECTED_STDOUT [--crlf] [--put NAME=FILE]... [NAME=EXPECTED_FILE]... -- COMMAND [ARGUMENT]...
set -eu
usage="usage: golden-run.sh EXPECTED_STDOUT [--crlf] [--put NAME=FILE]... [NAME=EXPECTED_FILE]... -- COMMAND..."
expected_stdout=$1
golden_stdout=$1
golden_name=$(basename "$1")
crlf=""
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
written=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  if [ "$1" = "--crlf" ]; then
    sed 's/$/\r/' "$expected_stdout" >"$scratch/expected-crlf"
    expected_stdout="$scratch/expected-crlf"
    crlf=1
    shift
  elif [ "$1" = "--put" ]; then
    [ $# -gt 1 ] || { echo "$usage" >&2; exit 2; }
    mkdir -p "$(dirname "$scratch/${2%%=*}")"
    cp "${2#*=}" "$scratch/${2%%=*}"
    shift 2
  else
    written="$written $1"
    shift
  fi
done
[ $# -gt 1 ] || { echo "$usage" >&2; exit 2; }
shift

status=0
(cd "$scratch" && "$@" </dev/null >stdout) || status=$?
if [ "$status" -ne 0 ]; then
  echo "the command exited with status $status"
  exit 1
fi

# Shows the first differing line of both files with their control characters visible;
# GOLDEN (the file in the source tree) is what NORVEL_UPDATE_GOLDEN=1 rewrites, with LF
# line ends where the fourth argument says the actual file has CR LF.
same() {
  expected=$1 actual=$2 golden=$3 crlf_actual=${4:-}
  [ -f "$actual" ] || { echo "$actual was not written"; return 1; }
  cmp -s "$expected" "$actual" && return 0
  if [ "${NORVEL_UPDATE_GOLDEN:-}" = 1 ]; then
    if [ -n "$crlf_actual" ]; then sed 's/\r$//' "$actual" >"$golden"; else cp "$actual" "$golden"; fi
    echo "rewrote $golden"
    return 0
  fi
  where=$(cmp "$expected" "$actual" 2>&1 || true)
  echo "$where"
  line=$(echo "$where" | sed -n 's/.*line \([0-9]*\).*/\1/p')
  if [ -n "$line" ]; then
    echo "expected: $(sed -n "${line}p" "$expected" | cat -A)"
    echo "actual:   $(sed -n "${line}p" "$actual" | cat -A)"
  fi
  return 1
}

failed=0
same "$expected_stdout" "$scratch/stdout" "$golden_stdout" "$crlf" || failed=1
for pair in $written; do
  same "${pair#*=}" "$scratch/${pair%%=*}" "${pair#*=}" || failed=1
done
[ "$failed" -eq 0 ] && echo "matches $golden_name$written"
exit "$failed"
