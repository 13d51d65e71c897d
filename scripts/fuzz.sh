#!/usr/bin/env bash
# Fuzzes longer than the test suite does: builds the sanitized tree, then runs each fuzz
# target (all, or those named) for FUZZ_SECONDS (default 600) with a corpus that grows
# from run to run in build/fuzz-corpus. An input that fails is kept in
# build/fuzz-artifacts; it belongs in fuzz/regressions/<target>/, named after the fault.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
build=build
seconds=${FUZZ_SECONDS:-600}
cmake --preset asan
cmake --build --preset asan

# The sanitized tree's tests run with the same options.
set -a
. cmake/sanitizers.env
set +a
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets < <(cd "$build/asan/bin" && ls -- *_fuzzer); fi
failed=()
for t in "${targets[@]}"; do
  # Absolute paths: the targets work in a scratch folder of their own.
  corpus="$(pwd)/$build/fuzz-corpus/$t" artifacts="$(pwd)/$build/fuzz-artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  inputs=("$corpus")
  for d in "fuzz/corpus/$t" "fuzz/regressions/$t"; do [ -d "$d" ] && inputs+=("$(pwd)/$d"); done
  echo "== $t for ${seconds}s"
  "$build/asan/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${inputs[@]}" || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]} (inputs in $build/fuzz-artifacts)"
  exit 1
fi
echo "no failures"
