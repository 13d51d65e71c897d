#!/bin/sh
# The Windows tree's one Wine server, up from before the first Windows test to after the
# last. Left to itself the server ends a moment after its last program, and a test starting
# in that moment finds it closing ("recvmsg: Connection reset by peer"). This one stays
# for SECONDS after its last program, so that a run cut short leaves none behind for long.
# usage: wine-server.sh start WINE WINESERVER SECONDS LOG | stop WINESERVER
set -eu
case ${1:-} in
start)
  wine=$2 wineserver=$3 seconds=$4 log=$5
  # One that an earlier run left may be about to go: this run has its own.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  # A fresh tree has no prefix yet; the server works in its folder.
  mkdir -p "$WINEPREFIX"
  # Its output, and that of the programs it keeps running, goes to the log: a test whose
  # output stayed open in them would not end for CTest.
  "$wineserver" -p"$seconds" </dev/null >"$log" 2>&1
  # The prefix made or brought up to date; it ends once the server has answered it.
  "$wine" wineboot --init </dev/null >>"$log" 2>&1 || { cat "$log"; exit 1; }
  echo "the Wine server of $WINEPREFIX is up for the run"
  ;;
stop)
  wineserver=$2
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  echo "the Wine server of $WINEPREFIX is stopped"
  ;;
*)
  echo "usage: wine-server.sh start WINE WINESERVER SECONDS LOG | stop WINESERVER" >&2
  exit 2
  ;;
esac
