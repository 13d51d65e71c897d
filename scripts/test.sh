#!/usr/bin/env bash
# Installs what is missing, builds the native plug-in and (through it) the Windows DLL,
# and runs every test in one CTest run: native, and the Windows ones under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
