#!/usr/bin/env bash
# The editor's clipboard against another X program (xclip) under Xvfb: a picture copied in the
# editor is read back as PNG with the same pixels, and a PNG that xclip holds pastes into the
# editor's picture. ImageMagick decodes and makes the PNGs. The image edit window on the screen
# must show the picture, its guide lines aside, and a drag with the X mouse moves a clip edge.
# Skipped (77) when a tool is missing.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    . "$(dirname "$0")/../../xvfb_session.sh"
    xvfb_session 800x600 "xclip xdotool import compare convert" "$0" "$@"
fi

out=$2
driver=$3
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
wait_for() { # file, seconds
    for _ in $(seq $((10 * $2))); do [ -e "$1" ] && return 0; sleep 0.1; done
    echo "timed out waiting for $1" >&2
    return 1
}

mkdir -p "$out/config"
XDG_CONFIG_HOME=$out/config TSV_PLATFORM=gtk "$driver" "$out" &
pid=$!
xclip_pid=
cleanup() {
    touch "$out/quit"
    [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill $pid 2>/dev/null; then echo "the editor did not end within 5 seconds" >&2; fi
    wait $pid 2>/dev/null || true
}
trap cleanup EXIT
wait_for "$out/copied" 30

# Copy: the X clipboard serves the picture as PNG.
xclip -selection clipboard -t TARGETS -o | grep -qx image/png
xclip -selection clipboard -t image/png -o > "$out/copied.png"
[ "$(identify -format '%wx%h' "$out/copied.png")" = 64x48 ]
convert "$out/copied.png" -depth 8 rgb:"$out/copied.rgb"
cmp "$out/copied.rgb" "$out/expected.rgb"

# The window shows the picture: exactly the guide-line pixels (columns 7 and 56, rows 4 and
# 44 of the clip at 8, 4) differ from it.
window=$(xdotool search --name '^Image Edit$' | head -1)
import -window "$window" "$out/window.png"
convert "$out/window.png" -crop 64x48+0+0 +repage "$out/shown.png"
convert -size 64x48 -depth 8 rgb:"$out/expected.rgb" "$out/expected.png"
differing=$(compare -metric AE "$out/shown.png" "$out/expected.png" null: 2>&1 || true)
if [ "$differing" != "220" ]; then
    echo "the image edit window differs from the picture in $differing pixels, not 220" >&2
    exit 1
fi
[ -n "${TSV_SHOT_DIR:-}" ] && cp "$out/window.png" "$TSV_SHOT_DIR/image_edit_window.png"

# A drag with the X mouse: the left clip edge (column 8) 10 pixels right moves clip x and the
# horizontal shift by half of that.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 8)) $((Y + 20)) sleep 0.2 mousedown 1 sleep 0.1 \
    mousemove $((X + 13)) $((Y + 20)) sleep 0.1 mousemove $((X + 18)) $((Y + 20)) sleep 0.1 mouseup 1
sleep 0.3
touch "$out/dragged"
wait_for "$out/clip.txt" 30
if [ "$(cat "$out/clip.txt")" != "13 5" ]; then
    echo "after the drag clip x and shift are $(cat "$out/clip.txt"), not 13 5" >&2
    exit 1
fi
# The window follows: the left guide line left column 7 for column 17 (13 + 5 - 1).
import -window "$window" "$out/dragged.png"
column_differs() { # x: how many pixels of that column differ from the picture
    convert "$out/dragged.png" -crop "1x48+$1+0" +repage "$out/col_shown.png"
    convert "$out/expected.png" -crop "1x48+$1+0" +repage "$out/col_picture.png"
    compare -metric AE "$out/col_shown.png" "$out/col_picture.png" null: 2>&1 || true
}
[ "$(column_differs 7)" = 2 ] # only where the top and bottom lines cross it
[ "$(column_differs 17)" -ge 40 ]

# Paste: a picture another program holds lands in the editor's picture, pixel for pixel.
convert -size 64x48 -seed 7 plasma:fractal -depth 8 "$out/theirs.png"
convert "$out/theirs.png" -depth 8 rgb:"$out/theirs.rgb"
xclip -quiet -selection clipboard -t image/png -i "$out/theirs.png" >/dev/null 2>&1 &
xclip_pid=$!
for _ in $(seq 50); do # until xclip, not the editor, serves the clipboard
    xclip -selection clipboard -t image/png -o 2>/dev/null > "$out/held.png" || true
    convert "$out/held.png" -depth 8 rgb:- 2>/dev/null | cmp -s - "$out/theirs.rgb" && break
    sleep 0.1
done
touch "$out/paste"
wait_for "$out/pasted.rgb" 30
sleep 0.5
cmp "$out/pasted.rgb" "$out/theirs.rgb"
echo "clipboard exchange with xclip: ok"
