#!/bin/sh
# norvel-host --chart on the sample against a goal, drawn by a real SVG renderer (librsvg's
# rsvg-convert): the SVG is well-formed XML, the title is in it, the picture has its viewBox's size,
# every band's colour is its own and drawn, just above the hour axis there is one bar for
# each hour with QSOs, the breaks are shaded, the goal is a dashed line and no two hour
# labels overlap. Then a log whose own call holds bytes that are not UTF-8, U+FFFE and an
# encoded surrogate: the SVG must still be well-formed and drawn.
# usage: chart-run.sh SAMPLE_LOG GOAL_LOG EXPECTED_TITLE HOURS_WITH_QSOS BREAKS RSVG_CONVERT CONVERT XMLLINT -- COMMAND [ARGUMENT]...
set -eu
sample=$1 goal=$2 title=$3 hours=$4 breaks=$5 rsvg=$6 convert=$7 xmllint=$8
shift 9
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/state"
cp "$sample" "$scratch/sample.adi"
cp "$goal" "$scratch/goal.adi"
cd "$scratch"
fail() { echo "FAILED: $1"; exit 1; }

"$@" --chart chart.svg --break 20 --goal goal.adi sample.adi </dev/null >/dev/null || fail "the command exited with status $?"
"$xmllint" --noout chart.svg || fail "the SVG is not well-formed"
grep -qF "<title>$title</title>" chart.svg || fail "no title \"$title\" in the SVG"
"$rsvg" -b white -o chart.png chart.svg || fail "rsvg-convert cannot draw the SVG"
# Drawn at the size the SVG gives as its default, which is its viewBox's.
size=$("$convert" chart.png -format '%wx%h' info:)
box=$(sed -n 's/.*<svg [^>]*width="\([0-9]*\)" height="\([0-9]*\)" viewBox="0 0 \1 \2".*/\1x\2/p' chart.svg)
[ "$(echo "$box" | cut -dx -f1)" = 960 ] || fail "the SVG is not 960 wide by default, nor its viewBox: $box"
[ "$size" = "$box" ] || fail "the picture is $size, not $box"

# The legend's colours, one per band, each its own: each must cover a good part of the picture.
colours=$(sed -n 's/.*<rect .* fill="\(#[0-9A-F]*\)" class="legend-band".*/\1/p' chart.svg)
[ "$(echo "$colours" | wc -l)" -eq 6 ] || fail "the legend has not six bands: $colours"
[ "$(echo "$colours" | sort -u | wc -l)" -eq 6 ] || fail "two bands share a colour: $colours"
"$convert" chart.png -depth 8 txt:- >pixels.txt
for colour in $colours; do
  count=$(grep -c " $colour " pixels.txt || true)
  [ "$count" -gt 500 ] || fail "band colour $colour covers $count pixels"
done

shaded=$(grep -c 'class="break"' chart.svg || true)
[ "$shaded" -eq "$breaks" ] || fail "$shaded breaks shaded, not $breaks"
grep -q '<polyline [^>]*stroke-dasharray="[^"]*" class="goal"' chart.svg || fail "no dashed goal line"

# The hour labels' text boxes (centred on x, 0.6 of the font size a character) never overlap.
sed -n 's/.*<text x="\([0-9.]*\)" y="\([0-9.]*\)" text-anchor="middle" font-size="\([0-9]*\)" [^>]*class="\(hour\|date\)">\([^<]*\)<.*/\4 \1 \3 \5/p' \
  chart.svg >labels.txt
[ "$(grep -c '^hour' labels.txt)" -gt 3 ] || fail "hardly any hour labels"
overlaps=$(awk '{ half = length($4) * $3 * 0.6 / 2; left = $2 - half
                  if (($1 in right) && left < right[$1]) n++; right[$1] = $2 + half }
                END { print n + 0 }' labels.txt)
[ "$overlaps" -eq 0 ] || fail "$overlaps hour labels overlap the one before"

# The row just above the hour axis (the dark line across the plot): bars are runs of band colours.
axis=$(sed -n 's/.*<line x1="\([0-9]*\)" y1="\([0-9]*\)" x2="\([0-9]*\)" y2="[0-9]*" stroke="#555555".*/\1 \2 \3/p' chart.svg | head -n 1)
set -- $axis "$@"
[ $# -ge 3 ] || fail "no hour axis in the SVG"
row=$(($2 - 2))
bars=$(awk -v row="$row" -v left="$1" -v right="$3" -v colours="$colours" '
  BEGIN { n = split(colours, c, "\n"); for (i = 1; i <= n; i++) band[c[i]] = 1 }
  /^#/ { next }
  { split($1, at, "[,:]"); if (at[2] != row || at[1] < left || at[1] > right) next
    on = ($3 in band); if (on && !before) runs++; before = on }
  END { print runs + 0 }' pixels.txt)
[ "$bars" -eq "$hours" ] || fail "$bars bars above the axis, not $hours"
shift 3

# The own call as the log gives it, with bytes no XML document may hold.
odd=$(printf 'UA3\377\357\277\276\355\240\200XYZ')
sed "s/<STATION_CALLSIGN:6>UA3XYZ/<STATION_CALLSIGN:13>$odd/" sample.adi >odd.adi
"$@" --chart odd.svg odd.adi </dev/null >/dev/null || fail "the odd log: the command exited with status $?"
"$xmllint" --noout odd.svg || fail "the odd log's SVG is not well-formed"
"$rsvg" -b white -o odd.png odd.svg || fail "rsvg-convert cannot draw the odd log's SVG"
echo "the chart draws $bars hours of bars in six bands, $shaded breaks and the goal under \"$title\""
