#!/bin/sh
# Runs the Windows dialog tests under Wine on an X display of their own. Xvfb picks a free
# display number and tells it on a descriptor, so parallel runs never share a display.
# Usage: run-on-virtual-display.sh WINE TEST.exe SCREENSHOT.png
set -eu
wine=$1 program=$2 shot=$3
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The number comes once the display takes clients; an Xvfb that ends first ends the read.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
  cat "$work/xvfb.log" >&2
  echo "Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$display
export DISPLAY

# There is no window manager on the display: Wine draws the frames and captions itself,
# and does not wait for a manager to confirm that a closed window went away.
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Decorated"="N"\n"Managed"="N"\n' >"$work/wine.reg"
# The run's Wine server stays up, and so may the desktop of the Windows test before, which
# found no display and would keep this program off it: this program gets a desktop of its
# own, named for this run, whose first program (this one) brings it up on this display.
printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\Explorer]\n"Desktop"="norvel-dialog-%s"\n' \
  "$(basename "$program")" $$ >>"$work/wine.reg"
# The caption buttons are glyphs of the Marlett font, shown as the letters 0, 1 and r when it
# is missing. Debian's Wine does not search the folder of fonts-wine, so the font is named here.
if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
  printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n%s\n' \
    '"Marlett (TrueType)"="Z:\\usr\\share\\wine\\fonts\\marlett.ttf"' >>"$work/wine.reg"
fi
"$wine" regedit /S "Z:$work/wine.reg" >/dev/null 2>&1

status=0
NORVEL_DIALOG_SHOT="Z:$work/dialog.bmp" "$wine" "$program" || status=$?
if [ -s "$work/dialog.bmp" ] && command -v convert >/dev/null; then
  convert "$work/dialog.bmp" "$shot"
fi
exit "$status"
