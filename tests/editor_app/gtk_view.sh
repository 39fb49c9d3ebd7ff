#!/usr/bin/env bash
# TsvEdit on the gtk backend under Xvfb with a panorama open: with the sprites at rest and the
# view reversed (keypad 2) the client area shows exactly what tsvrender renders for azimuth
# 180, and a real drag with the left button turns the view by the angle that the drag predicts
# (the smooth frame after the release is compared with tsvrender --antialias at that azimuth).
# Skipped (77) without the tools.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    . "$(dirname "$0")/../xvfb_session.sh"
    xvfb_session 1024x768 "xdotool import compare convert" "$0" "$@"
fi

out=$2
editor=$3
tsvrender=$4
tsvdemo=$5
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
"$tsvdemo" "$out/demo" >/dev/null
cd "$out/demo"
file=cube.pan # four sides of 90 degrees, caps and a bird: the editor composes what the kernel does

XDG_CONFIG_HOME=$out/config TSV_PLATFORM=gtk "$editor" -w 480 -h 360 -f "$file" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
id=
for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^TsvEdit$' 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.2
done
[ -n "$id" ] || { echo "no TsvEdit window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$id")"
sleep 1
xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool key Delete # the sprites rest: the frames hold the panorama alone
xdotool key KP_2   # reverse: azimuth 180
sleep 1

differing() { # screen crop, tsvrender picture
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}
# The client area lies below the menu bar: find the bar's height by the picture it shows.
import -window root "$out/screen.png"
client=
for bar in $(seq 16 44); do
    h=$((HEIGHT - bar))
    "$tsvrender" render "$file" --az 180 --el 0 --fov 60 --size "${WIDTH}x$h" -o "$out/view.png" >/dev/null
    convert "$out/screen.png" -crop "${WIDTH}x$h+$X+$((Y + bar))" +repage "$out/shown.png"
    if [ "$(differing "$out/shown.png" "$out/view.png")" = 0 ]; then client=$bar; break; fi
done
[ -n "$client" ] || { echo "the screen does not show tsvrender's view at azimuth 180" >&2; exit 1; }
W=$WIDTH
H=$((HEIGHT - client))
top=$((Y + client))

# A drag of 40 pixels to the right in four moves.
cx=$((X + W / 2))
cy=$((top + H / 2))
xdotool mousemove "$cx" "$cy" mousedown 1
for step in 1 2 3 4; do
    sleep 0.15
    xdotool mousemove $((cx + 10 * step)) "$cy"
done
sleep 0.3
xdotool mouseup 1
az=$(awk -v w="$W" -v h="$H" 'BEGIN { printf "%.6f", 180 + 40 * (560 / (w + h)) * 0.5 }')
"$tsvrender" render "$file" --az "$az" --el 0 --fov 60 --size "${W}x$H" --antialias \
    -o "$out/turned.png" >/dev/null
for _ in $(seq 20); do
    sleep 0.2
    import -window root "$out/screen.png"
    convert "$out/screen.png" -crop "${W}x$H+$X+$top" +repage "$out/shown.png"
    d=$(differing "$out/shown.png" "$out/turned.png")
    # The editor turns in four steps of float arithmetic: allow a few edge pixels.
    [ "$d" -le $((W * H / 200)) ] 2>/dev/null && break
done
if ! [ "$d" -le $((W * H / 200)) ] 2>/dev/null; then
    echo "after the drag the screen differs from tsvrender at azimuth $az in $d pixels" >&2
    exit 1
fi
echo "view shown exactly; a 40-pixel drag turned it from azimuth 180 to $az ($d pixels differ)"
