#!/usr/bin/env bash
# Installs what is missing, then configures, builds and tests the three trees (the workflow
# preset all): native, Windows (its tests under Wine) and sanitized, every test in one CTest run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset all
