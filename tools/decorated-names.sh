#!/bin/sh
# Prints the decorated name of every entry point, one a line, sorted, as the host's
# compiler forms them (needs clang).
set -eu
here=$(dirname "$0")
clang=${CLANG:-clang}
"$clang" --target=i686-pc-windows-msvc -S -o - "$here/host-prototypes.cpp" |
  sed -n 's/^"\(?[^"]*\)":.*/\1/p' | sort
