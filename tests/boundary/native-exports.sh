#!/bin/sh
# The native plug-in exports the ten entry points and nothing else.
set -eu
lib=$1
expected="AddData0 CheckCall0 GetExchgCount0 GetNumberOfSets GetResult0 GetSetName IsValidExchg0 RemoveData0 ResetStats0 SetupSet0"
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbRrVvi]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exports differ"; echo " expected: $expected"; echo " actual:   $actual"; exit 1
fi
echo "exports: the ten entry points"
