#!/bin/sh
# The native plug-in exports the entry points named and nothing else.
# usage: native-exports.sh LIBRARY ENTRY_POINT...
set -eu
lib=$1
shift
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ' | sed 's/ $//')
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbRrVvi]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exports differ"; echo " expected: $expected"; echo " actual:   $actual"; exit 1
fi
echo "exports: the $# entry points"
