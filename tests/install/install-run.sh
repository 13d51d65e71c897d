#!/bin/sh
# Installs the native build into a scratch prefix, checks what went where, and scores the
# sample with the installed norvel-host, which must find its plug-in under lib/ and the
# country files of hamradio-files.
# usage: install-run.sh BUILD_DIR GOLDEN_RUN EXPECTED_SUMMARY SAMPLE_LOG
set -eu
build=$1 golden_run=$2 expected=$3 sample=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

contents=$(cd "$prefix" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
wanted="./bin/norvel-host ./lib/norvel-host/libStats.so ./share/bash-completion/completions/norvel-host"
wanted="$wanted ./share/doc/norvel-host/README.md ./share/doc/norvel-host/changelog.gz"
wanted="$wanted ./share/doc/norvel-host/copyright ./share/doc/norvel-host/norvel-host.md"
wanted="$wanted ./share/man/man1/norvel-host.1.gz "
if [ "$contents" != "$wanted" ]; then
  echo "installed: $contents"
  echo "expected:  $wanted"
  exit 1
fi

version=$("$prefix/bin/norvel-host" --version)
case "$version" in
  *"plug-in $prefix/lib/norvel-host/libStats.so: rule set \"NORVEL PSK125\""*) ;;
  *) echo "--version of the installed program: $version"; exit 1 ;;
esac

exec sh "$golden_run" "$expected" -- "$prefix/bin/norvel-host" "$sample"
