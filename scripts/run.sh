#!/usr/bin/env bash
# Installs what is missing, builds, and plays a short run through the built plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" >/dev/null
"$build/bin/norvel-host" "$build/bin/libStats.so"
