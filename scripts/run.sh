#!/usr/bin/env bash
# Installs what is missing, builds the native tree, and scores the bundled sample log through
# the built plug-in. Options are handed to norvel-host (scripts/run.sh --check, --json, --report).
# It runs in out/, the host's working folder (--workdir .), where the plug-in keeps its settings file
# and writes the Cabrillo report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native >/dev/null
host=$(realpath build/native/bin/norvel-host)
sample=$(realpath examples/sample-log.adi)
mkdir -p out
cd out
# --workdir .: out/ is the plug-in's folder here, not the state folder of the user.
"$host" --workdir . "$@" "$sample"
