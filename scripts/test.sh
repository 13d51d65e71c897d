#!/usr/bin/env bash
# Installs what is missing, then configures, builds and tests the three trees (the workflow
# preset all): native, Windows (its tests under Wine) and sanitized, every test in one CTest run.
# Then names the skips that tests/designed-skips.txt does not list: a tool was missing. Under
# CI (CI=true) such a skip fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
results=build/test-results.xml  # the test preset all's JUnit file
rm -f "$results"
cmake --workflow --preset all
if ! python3 tests/check-skips.py "$results" tests/designed-skips.txt; then
  if [ "${CI:-}" = true ]; then
    echo "test.sh: under CI every tool is installed, so no test may be skipped for want of one" >&2
    exit 1
  fi
  echo "test.sh: those tests were skipped; scripts/install-deps.sh test installs their tools" >&2
fi
