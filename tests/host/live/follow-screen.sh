#!/usr/bin/env bash
# norvel-host --follow --rates --mults on a terminal: tmux's, 40 rows by 100 columns. While
# 60 QSOs of the sample are appended, the screen must show the last 30 of them a row each,
# duplicates and new multipliers marked (in colour, and as words with NO_COLOR), the score
# window at the bottom with the figures of the log whole; a call being typed must stay
# whole in the bottom line while QSOs arrive, and its answer must come broken at words to
# the width; a resize must bring the window to the new bottom. Ctrl-D, Ctrl-C and SIGTERM
# each end a run with the final summary and the terminal's modes as they were. Every wait
# polls the screen until what it waits for is there, up to the patience.
# usage: follow-screen.sh SAMPLE_LOG TMUX -- COMMAND [ARGUMENT]...
set -euo pipefail
sample=$1 tmux_program=$2
shift 3
host=("$@")
patience=${FOLLOW_PATIENCE:-60}
scratch=$(mktemp -d)
run=""
tmux() { "$tmux_program" -S "$scratch/tmux.socket" -f "$scratch/tmux.conf" "$@"; }
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
cd "$scratch"
# A pane whose program ended stays, for its last screen to be read.
echo 'set -g remain-on-exit on' >tmux.conf
unset NO_COLOR
export XDG_DATA_HOME="$scratch/state"

# The sample holds one record a line after its six header lines.
record() { sed -n "$((6 + $1))p" "$sample"; }
records() { for n in $(seq "$1" "$2"); do record "$n"; done; }

# The program in a pane of its own, in a shell that notes the terminal's modes before and
# after it (its size left out: the test changes it), its process and its exit status.
{
  echo 'ulimit -c 0'
  echo 'stty -a | sed "s/rows [0-9]*; columns [0-9]*;//" >"$1.before"'
  printf '(echo $BASHPID >"$1.pid"; exec %s --follow --rates --mults log.adi)\n' "$(printf '%q ' "$@")"
  echo 'echo $? >"$1.status"'
  echo 'stty -a | sed "s/rows [0-9]*; columns [0-9]*;//" >"$1.after"'
} >run.sh
start() {  # NAME [ENVIRONMENT]...: a run in the session NAME
  run=$1
  shift
  tmux new-session -d -x 100 -y 40 -s "$run" env "$@" bash --norc --noprofile run.sh "$run"
}
screen() { tmux capture-pane -p -t "$run"; }
history() { tmux capture-pane -p -S - -t "$run"; }  # with what scrolled off the screen
coloured() { tmux capture-pane -p -e -t "$run"; }
row() { screen | sed -n "$1p"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
fail() {
  echo "FAILED ($run): $1"
  echo "--- the screen:"
  screen || true
  exit 1
}
wait_for() {  # WHAT COMMAND...: polls until the command succeeds
  local what=$1 until=$((SECONDS + patience))
  shift
  until "$@"; do
    [ $SECONDS -lt $until ] || fail "not within ${patience}s: $what"
    sleep 0.1
  done
}
shows() { screen | grep -qE "$1"; }
ended() { [ -s "$run.status" ]; }
# The QSO rows on the screen, as "time call band mark" ("-": no mark).
qso_rows() { screen | awk '/^[0-9][0-9]:[0-9][0-9] / { print $1, $2, $3, ($4 == "DUPE" || $4 == "MULT") ? $4 : "-" }'; }
rows_of_qsos() {  # the last of the QSO rows on the screen are those of records FROM..TO
  [ "$(qso_rows | tail -n "$(($2 - $1 + 1))")" = "$(sed -n "$1,$2p" expected)" ]
}
answer_rows() {  # the rows of the screen that answer the call
  screen | awk -v call="$1" '$0 ~ "^" call " is " { on = 1; print; next } on && /^  / { print; next } { on = 0 }'
}
# The answer on more than one row, each broken at words: joined, the plain run's line.
answered() { [ "$(answer_rows "$1" | wc -l)" -gt 1 ] && [ "$(answer_rows "$1" | sed 's/^  //' | paste -sd' ')" = "$(grep "^$1 is " answers)" ]; }
ended_with() {  # STATUS: and the modes as they were
  wait_for "the end of the run" ended
  [ "$(cat "$run.status")" = "$1" ] || fail "exit status $(cat "$run.status"), not $1"
  cmp -s "$run.before" "$run.after" || fail "the terminal's modes changed: $(diff "$run.before" "$run.after")"
}
ended_well() {  # the final summary, the modes as they were
  ended_with 0
  history | grep -qE "^Score = .* = $final_score *\$" || fail "no final summary with the score $final_score"
}

# What the plain run says of the log after the 60 QSOs: each QSO's mark, the score, the
# projection, and the typed calls' answers (the plain lines, unbroken).
head -n 6 "$sample" >whole.adi
records 1 70 >>whole.adi
"$@" --check=duplicate,new-multiplier --all whole.adi 2>/dev/null |
  sed -n 's/^  record \([0-9]*\) .*: \(duplicate\|new multiplier\).*/\1 \2/p' >marks || true
for n in $(seq 1 70); do
  mark=$(awk -v n="$n" '$1 == n { print ($2 == "duplicate") ? "DUPE" : "MULT" }' marks)
  record "$n" | sed -E 's/.*<CALL:[0-9]+>([^ ]+).*<TIME_ON:6>([0-9]{2})([0-9]{2}).*<BAND:[0-9]+>([0-9]+)m.*/\2:\3 \1 \4/' |
    sed "s/\$/ ${mark:--}/"
done >expected
[ "$(grep -c DUPE expected)" -gt 0 ] && [ "$(grep -c MULT expected)" -gt 0 ] || fail "no duplicate or new multiplier to see"
final_score=$("$@" --all whole.adi 2>/dev/null | sed -n 's/^Score = .* = \([0-9]*\) *$/\1/p')
projection=$("$@" --all --rates whole.adi 2>/dev/null | grep '^Projected score')
# The call typed once the log is scored, then the end of input.
plain_answer() {  # CALL LOG
  : >plain
  {
    wait_for "the plain run's summary of $2" grep -q '^Scored by' plain
    echo "$1"
  } | "${host[@]}" --follow "$2" >plain 2>/dev/null
  grep "^$1 is " plain
}
head -n 46 whole.adi >forty.adi  # as the log is when DL1ABC is typed
{
  plain_answer DL1ABC forty.adi
  plain_answer OH2HU whole.adi
} >answers

head -n 16 "$sample" >log.adi  # the header and ten QSOs
start typed
wait_for "the score window below the first summary" shows '^Projected score: .*\(.*\)$'
[ "$(row 40)" = "call>" ] || fail "no empty typed line at the bottom"
for burst in 1 2 3 4 5 6; do
  from=$((1 + burst * 10)) to=$((10 + burst * 10))
  if [ $burst = 3 ]; then
    # A call typed, corrected, and left unfinished while the QSOs come.
    tmux send-keys -t typed 'DL1ABX' BSpace C
    wait_for "the typed call" row_is 40 "call> DL1ABC"
  fi
  records "$from" "$to" >>log.adi
  wait_for "the rows of QSOs $from to $to" rows_of_qsos "$from" "$to"
  if [ $burst = 3 ]; then
    [ "$(row 40)" = "call> DL1ABC" ] || fail "the typed call is not whole at the bottom: $(row 40)"
    [ "$(tmux display -p -t typed '#{cursor_x},#{cursor_y}')" = "12,39" ] || fail "the cursor is not after the typed call"
    tmux send-keys -t typed Enter
    wait_for "the answer to DL1ABC, on rows broken at words" answered DL1ABC
    [ "$(row 40)" = "call>" ] || fail "the typed line is not empty after Enter"
  fi
done
rows_of_qsos 41 70 || fail "the last 30 QSOs are not on the screen, marked: $(diff <(sed -n 41,70p expected) <(qso_rows | tail -n 30))"
coloured | grep -q $'\e\\[32mMULT' || fail "no new multiplier in green"
coloured | grep -q $'\e\\[31mDUPE' || fail "no duplicate in red"
[ "$(screen | grep -c '^Projected score')" = 1 ] || fail "the score window scrolled instead of being redrawn"
last_qso=$(screen | grep -n '^[0-9][0-9]:[0-9][0-9] ' | tail -n 1)
[ "${last_qso%%:*}" = 34 ] || fail "the last QSO's row is not just above the window (row ${last_qso%%:*})"
[ "$(row 35)" = "$(printf '%*s' 100 '' | tr ' ' -)" ] || fail "no rule above the window"
[[ $(row 36) =~ ^still\ to\ work\ for\ [A-Z0-9]+: ]] || fail "no bands still to work in the window"
[[ $(row 37) =~ ^rate:\ last\ hour ]] && [[ $(row 38) =~ ^now:\ this\ hour ]] || fail "no rate lines in the window"
[ "$(row 39)" = "$projection" ] || fail "the window's projection is not the whole log's: $(row 39), not $projection"
[[ $last_qso =~ score\ $final_score(,|$) ]] || fail "the last QSO's score is not the log's: $last_qso"

# A narrower, lower window: the window redrawn at its bottom, a new call's answer fitted.
tmux resize-window -t typed -x 72 -y 30
projection_in() { [[ $(row "$1") == "Projected score: "* && $projection == "$(row "$1")"* ]]; }
wait_for "the window at the new bottom" projection_in 29
[ "$(row 25)" = "$(printf '%*s' 72 '' | tr ' ' -)" ] && [ "$(row 30)" = "call>" ] || fail "the window is not redrawn at the bottom"
[ "$(qso_rows | tail -n 24)" = "$(sed -n 47,70p expected)" ] || fail "the QSO rows are not above the window after the resize"
tmux send-keys -t typed 'OH2HU' Enter
wait_for "the answer to OH2HU, on rows of 72 columns broken at words" answered OH2HU

tmux send-keys -t typed C-d
ended_well
echo "typed: 60 QSOs, two calls answered, a resize, ended by Ctrl-D"

# Ctrl-C, without colour: the marks are words still.
head -n 16 "$sample" >log.adi
start interrupted NO_COLOR=1
wait_for "the first summary" shows '^Projected score: .*\(.*\)$'
records 11 70 >>log.adi
wait_for "the rows of QSOs 41 to 70" rows_of_qsos 41 70
coloured | grep -q $'\e\\[3[12]m' && fail "colour with NO_COLOR set"
tmux send-keys -t interrupted C-c
ended_well
echo "interrupted: marked without colour, ended by Ctrl-C"

# SIGTERM, as a service manager stops a run.
start terminated
wait_for "the first summary" shows '^Projected score: .*\(.*\)$'
wait_for "the run's process" test -s terminated.pid
kill -TERM "$(cat terminated.pid)"
ended_well
echo "terminated: ended by SIGTERM"

# A quit signal ends the program at once, as it would a crash: the modes are put back first.
start quit
wait_for "the first summary" shows '^Projected score: .*\(.*\)$'
wait_for "the run's process" test -s quit.pid
kill -QUIT "$(cat quit.pid)"
ended_with 131
echo "quit: the terminal put back after SIGQUIT"
