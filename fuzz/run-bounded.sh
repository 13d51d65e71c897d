#!/bin/sh
# One fuzz target for a bounded time: first every seed and regression input, then new
# inputs from a fixed seed. New corpus entries go to a scratch folder, never into the tree.
# Usage: run-bounded.sh FUZZER SECONDS CORPUS-DIR... (missing folders are skipped)
set -eu
fuzzer=$1 seconds=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus" "$scratch/artifacts"
set -- "$scratch/corpus" $(for d in "$@"; do [ -d "$d" ] && echo "$d"; done)
status=0
"$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 \
  -artifact_prefix="$scratch/artifacts/" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  for a in "$scratch"/artifacts/*; do
    [ -f "$a" ] || continue
    echo "input that failed ($(basename "$a")), base64:"; base64 "$a"
  done
fi
exit "$status"
