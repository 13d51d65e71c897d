#!/usr/bin/env bash
# Builds the plug-in and the benchmark program in Release for both builds and runs them:
# natively against libStats.so and norvel-host, then the Windows program under Wine against
# the real Stats.dll and norvel-host.exe. Each prints its table of targets, every ratio
# taken within its own run; the script fails when a target is missed or a case fails.
#
# usage: scripts/bench.sh [--native | --win32] [--filter=REGEX] [--repetitions=N] [--min-time=SECONDS] [--list]
#   --native, --win32   only that build
#   the rest goes to the benchmark program: --filter picks the cases whose names match
#   (--list shows them), and the table's rows without their cases say "not measured"
set -euo pipefail
cd "$(dirname "$0")/.."

builds=(native win32)
args=()
for arg in "$@"; do
  case $arg in
    --native) builds=(native) ;;
    --win32) builds=(win32) ;;
    *) args+=("$arg") ;;
  esac
done

bash scripts/install-deps.sh test

# Quiet unless it fails.
build() {
  local log
  log=$(mktemp)
  if ! { cmake --preset "$1" && cmake --build --preset "$1"; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

status=0
for tree in "${builds[@]}"; do
  if [ "$tree" = native ]; then
    build bench
    build-bench/bin/plugin_bench "${args[@]}" || status=1
    # A minute of the live run under attack (bench/README.md), unless a filter picks cases.
    if [[ " ${args[*]} " != *" --filter="* && " ${args[*]} " != *" --list "* ]]; then
      build-bench/bin/live_soak build-bench/bin/norvel-host || status=1
    fi
  else
    build bench-win32
    # A Wine prefix of the benchmark's own, and no display: report mode's header dialog
    # would wait there for an operator.
    export WINEPREFIX=$PWD/build-bench-win32/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    unset DISPLAY
    [ -f "$WINEPREFIX/system.reg" ] || wine wineboot --init >/dev/null 2>&1
    wine build-bench-win32/bin/plugin_bench.exe "${args[@]}" || status=1
  fi
done
exit $status
