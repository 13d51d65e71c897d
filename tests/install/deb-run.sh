#!/bin/sh
# Builds the Debian package of the native tree, checks its name, what it holds and what it
# depends on, that its copyright file is machine-readable with the text of every licence it
# names, and has lintian look at it, pedantic and with its information tags: not one tag (the
# hardening, the strip and the maintainer scripts among them).
# usage: deb-run.sh CPACK BUILD_DIR VERSION
set -eu
cpack=$1 build=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/norvel-host_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $(basename "$deb"):"; ls "$scratch"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort | tr '\n' ' ')
wanted="./usr/bin/norvel-host ./usr/lib/norvel-host/libStats.so ./usr/share/bash-completion/completions/norvel-host"
wanted="$wanted ./usr/share/doc/norvel-host/README.md ./usr/share/doc/norvel-host/changelog.gz"
wanted="$wanted ./usr/share/doc/norvel-host/copyright ./usr/share/doc/norvel-host/norvel-host.md"
wanted="$wanted ./usr/share/man/man1/norvel-host.1.gz "
if [ "$contents" != "$wanted" ]; then
  echo "the package holds: $contents"
  echo "instead of:        $wanted"
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for package in hamradio-files libc6 libstdc++6; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qxF "$package" || { echo "Depends: $depends: no $package"; exit 1; }
done

# lintian does not look for the licences' texts in a binary package's copyright file.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/norvel-host/copyright >"$scratch/copyright"
head -1 "$scratch/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  { echo "copyright: not in the machine-readable format"; exit 1; }
awk -v RS= '
  { files = 0; name = ""; text = 0; lines = split($0, line, "\n")
    for (i = 1; i <= lines; i++) {
      if (line[i] ~ /^Files:/) files = 1
      if (line[i] ~ /^License:/) { name = substr(line[i], 10); text = line[i + 1] ~ /^ / }
    }
    if (files && name == "") { print "copyright: a Files paragraph without a License"; bad = 1 }
    if (files && !text) { split(name, names, / and | or /); for (n in names) needed[names[n]] = 1 }
    if (!files && text) given[name] = 1 }
  END { for (n in needed) if (!(n in given)) { print "copyright: no text of the licence " n; bad = 1 }
        exit bad }' "$scratch/copyright"
tags=$(lintian --fail-on none --pedantic --display-info "$deb" 2>"$scratch/lintian.err") || { cat "$scratch/lintian.err"; exit 1; }
if echo "$tags" | grep -q '^[A-Z]: '; then
  echo "lintian --pedantic --display-info:"
  echo "$tags"
  exit 1
fi
echo "$(basename "$deb"): lintian --pedantic --display-info found nothing"
