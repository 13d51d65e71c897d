#!/usr/bin/env bash
# Builds the plug-in and its benchmarks in Release, runs them, and prints the table of
# targets: each a ratio of two figures from this one run, marked met or missed.
# Extra arguments go to the benchmark program (for example --benchmark_filter=Rescore).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
# Repetitions run interleaved in random order, so that a busy spell of the machine falls on
# both sides of a ratio alike; each figure is the median of its repetitions.
exec build-bench/bin/plugin_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true "$@"
