#!/usr/bin/env bash
# Installs what building and running norvel-host needs, builds the native tree, and scores
# the bundled sample log through the built plug-in, saying each step. Options are handed to
# norvel-host (scripts/run.sh --check, --json, --report). It runs in out/, the host's working
# folder (--workdir .), where the plug-in keeps its settings file and writes the Cabrillo report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run

log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed() { cat "$log" >&2; echo "run.sh: $1 failed (its output above)" >&2; exit 1; }

# A tree the tests have configured keeps its tests; a new one is made without them, whose
# tools come with scripts/test.sh.
testing=(-DBUILD_TESTING=OFF)
if grep -qx 'BUILD_TESTING:BOOL=ON' build/native/CMakeCache.txt 2>/dev/null; then testing=(); fi
echo "Configuring build/native"
cmake --preset native "${testing[@]}" >"$log" 2>&1 || failed configuring

# Ninja's [done/total] as a counter on a terminal, and at every quarter otherwise.
progress() {
  local quarter=0
  while IFS= read -r line; do
    echo "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    local done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    if [ -t 1 ]; then
      printf '\r  %d of %d steps' "$done" "$total"
    elif ((done * 4 >= (quarter + 1) * total)); then
      quarter=$((done * 4 / total))
      echo "  $done of $total steps"
    fi
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
}
echo "Building norvel-host and the plug-in"
cmake --build --preset native 2>&1 | progress || failed building

host=$(realpath build/native/bin/norvel-host)
sample=$(realpath examples/sample-log.adi)
mkdir -p out
cd out
echo "Scoring examples/sample-log.adi with build/native/bin/norvel-host"
echo
# --workdir .: out/ is the plug-in's folder here, not the state folder of the user.
"$host" --workdir . "$@" "$sample"
