#!/usr/bin/env bash
# norvel-host --follow --no-input, as a service manager runs it: standard input at its end
# from the start must not end the run, which follows the log until SIGTERM and then prints
# the final summary. Without --no-input the same run ends at once, as documented.
# usage: follow-no-input.sh SAMPLE_LOG -- COMMAND [ARGUMENT]...
set -euo pipefail
sample=$1
shift 2
patience=${FOLLOW_PATIENCE:-60}
scratch=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
cd "$scratch"

record() { sed -n "$((6 + $1))p" "$sample"; }
fail() {
  echo "FAILED: $1"
  echo "--- printed:"; cat out
  echo "--- standard error:"; cat err
  exit 1
}
wait_for() {  # WHAT COMMAND...: polls until the command succeeds, while the run lives
  local what=$1 until=$((SECONDS + patience))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the run ended before $what"
    [ $SECONDS -lt $until ] || fail "not within ${patience}s: $what"
    sleep 0.1
  done
}
summaries() { grep -c '^Score = ' out || true; }

head -n 16 "$sample" >log.adi
# It ends there, with the final summary; the first comes too when the log was played before
# the end of input was seen.
"$@" --follow log.adi </dev/null >out 2>err || fail "the run without --no-input failed"
[ "$(summaries)" -ge 1 ] && tail -n 3 out | grep -q '^Scored by' ||
  fail "the run without --no-input did not end with the summary at the end of input"

"$@" --follow --no-input log.adi </dev/null >out 2>err &
pid=$!
wait_for "the first summary" grep -q '^Scored by' out
for n in 11 12; do
  record $n >>log.adi
  call=$(record $n | sed 's/.*<CALL:[0-9]*>\([^ ]*\).*/\1/')
  wait_for "the line of QSO $n" grep -q "^[0-9:]* $call " out
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ $status = 0 ] || fail "exit status $status after SIGTERM"
[ "$(summaries)" = 2 ] || fail "no final summary after SIGTERM"
echo "followed two QSOs with standard input at its end, ended by SIGTERM"
