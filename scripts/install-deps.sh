#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine; safe to rerun.
set -euo pipefail

need=(cmake ninja-build g++ clang-14 libclang-rt-14-dev googletest libgtest-dev libgmock-dev
      nlohmann-json3-dev libcli11-dev g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
      wine wine32 fonts-wine xvfb x11-apps imagemagick hamradio-files zip librsvg2-bin libxml2-utils locales)

# One look-up for all of them: every script calls this, and usually nothing is missing.
declare -A installed=()
while read -r state name; do
  if [ "$state" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${need[@]}" 2>/dev/null || true)
missing=()
for p in "${need[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# wine32 is the 32-bit half that runs Stats.dll; it needs the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
