#!/usr/bin/env bash
# norvel-host --follow beside a logger: the log is written in steps while the program runs
# (appends, a record half written, a rewrite in place, a replace by rename, a moment without
# the file, a shrink, a QSO logged late), each step's lines must come within the patience,
# a half-written record must bring none, and the end of standard input brings the final
# summary, which must be the plain run's of the final log. What it printed is compared,
# byte for byte but for CR before LF, with a golden file.
# usage: follow-run.sh SAMPLE_LOG EXPECTED -- COMMAND [ARGUMENT]...
set -euo pipefail
sample=$1 expected=$2
shift 3
patience=${FOLLOW_PATIENCE:-30}  # seconds; Wine starts slowly on a loaded machine
scratch=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
cd "$scratch"

# The sample holds one record a line after its six header lines.
record() { sed -n "$((6 + $1))p" "$sample"; }
records() { for n in "$@"; do record "$n"; done; }

fail() {
  echo "FAILED: $1"
  echo "--- printed so far:"; cat transcript
  echo "--- standard error:"; cat stderr
  exit 1
}

# Reads one line of the program's output within the patience into the transcript.
next_line() {
  IFS= read -r -t "$patience" -u "$from" line || fail "no line within ${patience}s: $1"
  line=${line%$'\r'}
  printf '%s\n' "$line" >>transcript
}
lines() { for _ in $(seq "$1"); do next_line "$2"; done; }
until_line() {
  while next_line "$2"; do [[ $line =~ $1 ]] && return 0; done
}
# Each QSO's lines (or a rescore's) end with the projection of the score window.
steps() { for _ in $(seq "$1"); do until_line '^Projected score' "$2"; done; }
quiet() {
  if IFS= read -r -t "$1" -u "$from" line; then fail "a line came that should not have: $line ($2)"; fi
}

head -n 16 "$sample" >log.adi  # the header and ten QSOs
: >transcript
coproc HOST { exec "$@" --follow --rates --mults log.adi 2>stderr; }
pid=$HOST_PID
# A copy of the output's end: bash closes the coprocess's own when it ends.
to=${HOST[1]}
exec {from}<&"${HOST[0]}"

until_line '^Projected score' "the summary and the rates of the log as it stands"

records 11 >>log.adi
steps 1 "an appended QSO and its score window"

# A record still being written waits for its end.
whole=$(record 12)
printf '%s' "${whole:0:60}" >>log.adi
quiet 2 "half a record"
printf '%s\n' "${whole:60}" >>log.adi
steps 1 "the record finished"

# The operator corrects a call: the file is rewritten in place (same file, truncated).
sed 's/IK2WTV/IK2WTW/' log.adi >corrected
cat corrected >log.adi
steps 1 "the corrected QSO, the rescore and its score window"

# An editor saves by writing another file and renaming it over the log.
{ cat log.adi; records 13 14; } >saved
mv saved log.adi
steps 2 "two QSOs in a replaced file"

# The file is gone for a moment and comes back with one QSO more.
{ cat log.adi; records 15; } >saved
rm log.adi
sleep 1
mv saved log.adi
steps 1 "the QSO of the file that came back"

# The last record deleted: rescored, nothing new.
head -n -1 log.adi >shorter
cat shorter >log.adi
steps 1 "the rescore of the shrunk log"

# A QSO logged late, with a time before the others': played when it comes.
record 16 | sed 's/<TIME_ON:6>[0-9]*/<TIME_ON:6>120500/' >>log.adi
steps 1 "the late QSO"

# A call typed on standard input: the call check on each band, nothing stored; an empty
# line is no call.
printf 'IK2WTV 20\n\nsm0rzp\n' >&"$to"
lines 2 "the call check of two typed calls"

# The log replaced by a folder, then by a link to a device that never ends: waited for,
# not read, until it is a log again with one QSO more. Wine shows a device as an empty disk
# file: there only the folder is no file.
no_file_notes() { grep -c 'is not a file (a folder, a device or a pipe): waiting' stderr || true; }
said_no_file() {  # waits, within the patience, for the note of the stand-in to come
  for _ in $(seq $((patience * 10))); do [ "$(no_file_notes)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "no note that the log is no file within ${patience}s"
}
case "$*" in *wine*) devices_are_files=1 ;; *) devices_are_files="" ;; esac
notes=0
for stand_in in folder device; do
  mv log.adi kept.adi
  if [ $stand_in = folder ]; then mkdir log.adi; else ln -s /dev/zero log.adi; fi
  if [ $stand_in = folder ] || [ -z "$devices_are_files" ]; then
    notes=$((notes + 1))
    said_no_file $notes
  else
    sleep 1
  fi
  quiet 1 "the log is a $stand_in"
  rm -rf log.adi
  n=$([ $stand_in = folder ] && echo 17 || echo 18)
  { cat kept.adi; records $n; } >log.adi
  steps 1 "the QSO of the log that was a $stand_in"
done
[ "$(no_file_notes)" = "$notes" ] || fail "$(no_file_notes) notes, not $notes, while the log was no file"

# The end of standard input (or, with FOLLOW_STOP=interrupt, Ctrl-C; with FOLLOW_STOP=TERM
# or HUP, that signal): the final summary and rates, then the program ends.
if [ "${FOLLOW_STOP:-}" = interrupt ]; then
  kill -INT "$pid"
elif [ -n "${FOLLOW_STOP:-}" ]; then
  kill -"$FOLLOW_STOP" "$pid"
else
  eval "exec $to>&-"
fi
while IFS= read -r -t "$patience" -u "$from" line; do printf '%s\n' "${line%$'\r'}" >>transcript; done
wait "$pid" || fail "the program exited with status $?"
pid=""

# The final summary is the plain run's of the log as it was left.
"$@" --rates --mults log.adi </dev/null 2>/dev/null | tr -d '\r' >plain
tail -n "$(wc -l <plain)" transcript | cmp -s - plain || fail "the final summary is not the plain run's: $(diff plain <(tail -n "$(wc -l <plain)" transcript))"

# NORVEL_UPDATE_GOLDEN=1 makes the golden file anew from the transcript.
if [ "${NORVEL_UPDATE_GOLDEN:-}" = 1 ] && ! cmp -s "$expected" transcript; then
  cp transcript "$expected"
  echo "rewrote $expected"
elif ! cmp -s "$expected" transcript; then
  diff "$expected" transcript | head -20
  fail "the transcript differs from $(basename "$expected")"
fi
echo "matches $(basename "$expected"): $(wc -l <transcript) lines"
