#!/bin/sh
# The decorated names in the DLL's export list and in the loader are the ones the host's
# compiler derives from the prototypes.
set -eu
top=$1
derived=$(sh "$top/tools/decorated-names.sh")
in_def=$(sed -n 's/^ *"\(?[^"]*\)" = .*/\1/p' "$top/plugin/Stats.def" | sort)
in_api=$(grep -o '"?[^"]*"' "$top/api/StatsApi.h" | tr -d '"' | sort)
[ "$derived" = "$in_def" ] || { echo "Stats.def differs from the derived names:"; echo "$derived"; exit 1; }
[ "$derived" = "$in_api" ] || { echo "StatsApi.h differs from the derived names:"; echo "$derived"; exit 1; }
echo "$(echo "$derived" | wc -l) decorated names match"
