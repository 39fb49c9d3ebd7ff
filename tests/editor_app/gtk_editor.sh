#!/usr/bin/env bash
# TsvEdit on the gtk backend under Xvfb, driven by real clicks and keys: the start text shows,
# a click on "File" opens its menu, and choosing its last item ("Exit") with the keys ends
# the program with exit code 0. Skipped (77) when Xvfb or the X tools are missing.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    . "$(dirname "$0")/../xvfb_session.sh"
    xvfb_session 1024x768 "xdotool import compare convert" "$0" "$@"
fi

out=$2
editor=$3
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$out"

XDG_CONFIG_HOME=$out/config TSV_PLATFORM=gtk "$editor" -w 480 -h 360 &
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
if [ "$X" != 200 ] || [ "$Y" != 100 ]; then
    echo "the main window is at $X,$Y, not at 200,100" >&2
    exit 1
fi
sleep 1

# The region below the menu bar, where the start text stands and the File menu opens.
region() { # name
    import -window root "$out/screen.png"
    convert "$out/screen.png" -crop "200x150+$((X + 4))+$((Y + 30))" +repage "$out/$1.png"
}
dark_pixels() { # picture
    convert "$1" -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
region start
if [ "$(dark_pixels "$out/start.png")" -lt 100 ]; then
    echo "no start text below the menu bar" >&2
    exit 1
fi

# On a busy machine the popup may open late: try again after closing whatever opened.
opened=
for _ in 1 2 3; do
    xdotool mousemove $((X + 15)) $((Y + 12)) click 1 # "File" on the menu bar
    for _ in $(seq 20); do
        sleep 0.2
        region menu
        differing=$(compare -metric AE "$out/start.png" "$out/menu.png" null: 2>&1 || true)
        if [ "${differing%% *}" -gt 2000 ] 2>/dev/null; then opened=1; break; fi
    done
    [ -n "$opened" ] && break
    xdotool key Escape
done
[ -n "$opened" ] || { echo "a click on File opened no menu" >&2; exit 1; }

xdotool key Up Return # the last item: Exit
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
if kill -0 $pid 2>/dev/null; then
    echo "Exit did not end the editor" >&2
    exit 1
fi
code=0
wait $pid || code=$?
trap - EXIT
[ "$code" = 0 ] || { echo "the editor ended with $code" >&2; exit 1; }
echo "start text shown, File menu opened by a click, Exit ended the editor"
