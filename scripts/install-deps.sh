#!/usr/bin/env bash
# Installs on a Debian 12 machine the packages a job needs, and says what it installs; safe
# to rerun, and quiet but for one line when nothing is missing.
#   install-deps.sh run    building and running norvel-host (scripts/run.sh)
#   install-deps.sh test   that and what the tests, the benchmarks and the fuzzing need
#                          (scripts/test.sh, bench.sh, fuzz.sh); the default
set -euo pipefail

# libcurl (with OpenSSL) for posting the score, libmicrohttpd for serving its page.
run=(cmake ninja-build g++ nlohmann-json3-dev libcli11-dev hamradio-files libcurl4-openssl-dev libmicrohttpd-dev)
# clang for the sanitized tree; mingw-w64 and Wine (its 32-bit half) for Stats.dll and its
# tests; Xvfb, ImageMagick and the Wine fonts for the dialog; librsvg and xmllint for the chart
# and the scoreboard document; chromium and node for the scoreboard page in a browser;
# help2man, man-db, bash-completion, dpkg-dev, file and lintian for the man page, the
# completion and the Debian package; tmux for the live screen on a terminal; python3 for the
# layer check and, with openssl, the poster's https scoreboard.
test=("${run[@]}" clang-14 libclang-rt-14-dev googletest libgtest-dev libgmock-dev
      g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools wine wine32 fonts-wine
      xvfb x11-apps imagemagick zip librsvg2-bin locales libxml2-utils chromium nodejs
      help2man man-db bash-completion dpkg-dev file lintian tmux python3 openssl)

case ${1:-test} in
  run) need=("${run[@]}") ;;
  test) need=("${test[@]}") ;;
  *) echo "usage: install-deps.sh [run|test]" >&2; exit 2 ;;
esac

# puppeteer-core for the scoreboard page's browser test, beside its script.
page_test="$(cd "$(dirname "$0")/.." && pwd)/tests/host/live/serve/page"
install_page_test() {
  [ "${1:-test}" = test ] || return 0
  # Debian's nodejs comes without npm; other builds of it (NodeSource's) bring their own.
  if ! command -v npm >/dev/null; then
    echo "Packages: installing npm"
    quietly env DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends npm
  fi
  if [ ! -d "$page_test/node_modules/puppeteer-core" ]; then
    echo "Packages: installing puppeteer-core for the page test (npm)"
    quietly npm ci --prefix "$page_test" --no-audit --no-fund --loglevel=error
  fi
}

# One look-up for all of them: every script calls this, and usually nothing is missing.
declare -A installed=()
while read -r state name; do
  if [ "$state" = ii ]; then installed[${name%%:*}]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${need[@]}" 2>/dev/null || true)
missing=()
for p in "${need[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; echo "install-deps.sh: $* failed" >&2; exit 1; }
}
if [ ${#missing[@]} -eq 0 ]; then
  echo "Packages: the ${#need[@]} needed are installed"
  install_page_test "${1:-test}"
  exit 0
fi

# wine32 is the 32-bit half that runs Stats.dll; it needs the i386 architecture.
if [[ " ${missing[*]} " == *" wine32 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Packages: adding the i386 architecture for wine32"
  quietly $SUDO dpkg --add-architecture i386
fi
echo "Packages: updating the package lists"
quietly $SUDO apt-get update -q
echo "Packages: installing ${#missing[@]} (${missing[*]})"
quietly env DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
install_page_test "${1:-test}"
