#!/bin/sh
# norvel-host --chart on the sample, drawn by a real SVG renderer (librsvg's rsvg-convert):
# the title is in the SVG, the picture has its size, every band's colour is drawn, and
# just above the hour axis there is one bar for each hour with QSOs.
# usage: chart-run.sh SAMPLE_LOG EXPECTED_TITLE HOURS_WITH_QSOS RSVG_CONVERT CONVERT -- COMMAND [ARGUMENT]...
set -eu
sample=$1 title=$2 hours=$3 rsvg=$4 convert=$5
shift 6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
cd "$scratch"
fail() { echo "FAILED: $1"; exit 1; }

"$@" --chart chart.svg "$sample" </dev/null >/dev/null || fail "the command exited with status $?"
grep -qF "<title>$title</title>" chart.svg || fail "no title \"$title\" in the SVG"
"$rsvg" -b white -o chart.png chart.svg || fail "rsvg-convert cannot draw the SVG"
size=$("$convert" chart.png -format '%wx%h' info:)
[ "$size" = 960x540 ] || fail "the picture is $size"

# The legend's colours, one per band: each must cover a good part of the picture.
colours=$(sed -n 's/.*<rect x="[0-9.]*" y="48" width="14" height="14" fill="\(#[0-9A-F]*\)".*/\1/p' chart.svg)
[ "$(echo "$colours" | wc -l)" -eq 6 ] || fail "the legend has not six bands: $colours"
"$convert" chart.png -depth 8 txt:- >pixels.txt
for colour in $colours; do
  count=$(grep -c " $colour " pixels.txt || true)
  [ "$count" -gt 500 ] || fail "band colour $colour covers $count pixels"
done

# The row just above the hour axis (the dark line across the plot): bars are runs of band colours.
axis=$(sed -n 's/.*<line x1="\([0-9]*\)" y1="\([0-9]*\)" x2="\([0-9]*\)" y2="[0-9]*" stroke="#555555".*/\1 \2 \3/p' chart.svg | head -n 1)
set -- $axis
[ $# -eq 3 ] || fail "no hour axis in the SVG"
row=$(($2 - 2))
bars=$(awk -v row="$row" -v left="$1" -v right="$3" -v colours="$colours" '
  BEGIN { n = split(colours, c, "\n"); for (i = 1; i <= n; i++) band[c[i]] = 1 }
  /^#/ { next }
  { split($1, at, "[,:]"); if (at[2] != row || at[1] < left || at[1] > right) next
    on = ($3 in band); if (on && !before) runs++; before = on }
  END { print runs + 0 }' pixels.txt)
[ "$bars" -eq "$hours" ] || fail "$bars bars above the axis, not $hours"
echo "the chart draws $bars hours of bars in six bands under \"$title\""
