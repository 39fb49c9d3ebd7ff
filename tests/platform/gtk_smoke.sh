#!/usr/bin/env bash
# The gtk backend under Xvfb, driven by real input: the example program's "Mark" menu item
# chosen with mouse clicks, after which the screen must show exactly what the window's
# framebuffer holds, mark included; a key and the wheel move the marker; text typed into the
# dialog's combo box and an item picked from its list become the label, one notice a
# keystroke; Shift held in the dialog is seen; the file chooser opens in the current folder and
# its filter "*.tif" shows PHOTO.TIF (not notes.txt); copy and paste go through the desktop
# clipboard (xclip). Skipped (77) when Xvfb or the X tools are missing.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    . "$(dirname "$0")/../xvfb_session.sh"
    xvfb_session 800x600 "xdotool xclip import compare convert identify" "$0" "$@"
fi

out=$2
example=$3
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
appears() { # file, seconds
    for _ in $(seq $((10 * $2))); do [ -e "$1" ] && return 0; sleep 0.1; done
    return 1
}
wait_for() { # file, seconds
    appears "$1" "$2" || { echo "timed out waiting for $1" >&2; return 1; }
}

export GSETTINGS_BACKEND=memory # the chooser keeps its settings to itself: no session bus here
# Started in a folder of pictures, where its file chooser opens.
mkdir "$out/pictures"
echo picture > "$out/pictures/PHOTO.TIF"
echo text > "$out/pictures/notes.txt"
(cd "$out/pictures" && TSV_PLATFORM=gtk TSV_EXAMPLE_OUT=$out exec "$example") &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
wait_for "$out/origin" 20
sleep 0.5
read -r x y < "$out/origin"

# On a busy machine the popup may open late: try again after closing whatever opened.
for _ in 1 2 3; do
    xdotool mousemove $((x + 20)) $((y - 12)) click 1 # "Picture" on the menu bar, above the client
    sleep 0.7
    xdotool mousemove $((x + 40)) $((y + 12)) click 1 # its first item, "Mark"
    appears "$out/marked" 5 && break
    xdotool key Escape
done
wait_for "$out/marked" 1
sleep 1 # the popup closes and GTK draws the framebuffer again

size=$(identify -format '%wx%h' "$out/framebuffer.png")
screen_matches() { # what the screen shows at the client area is the framebuffer
    import -window root "$out/screen.png"
    convert "$out/screen.png" -crop "${size}+${x}+${y}" +repage "$out/shown.png"
    differing=$(compare -metric AE "$out/shown.png" "$out/framebuffer.png" null: 2>&1 || true)
    if [ "$differing" != "0" ]; then
        echo "$1: the screen differs from the framebuffer in $differing pixels" >&2
        exit 1
    fi
}
screen_matches "after the menu click"

# A key press moves the marker: the framebuffer changes and the screen follows.
before=$(md5sum < "$out/framebuffer.png")
timeout 10 xdotool search --name "Platform Example" windowfocus --sync
xdotool key Right
for _ in $(seq 50); do [ "$(md5sum < "$out/framebuffer.png")" != "$before" ] && break; sleep 0.1; done
if [ "$(md5sum < "$out/framebuffer.png")" = "$before" ]; then
    echo "the Right key changed nothing" >&2
    exit 1
fi
sleep 0.5
screen_matches "after the key"
# The mark is a red block at the right, below the bitmaps.
mark=$(convert "$out/framebuffer.png" -crop 1x1+270+100 -depth 8 txt:- | tail -1)
case "$mark" in
*"#FF0000"*) echo "screen shows the framebuffer ($size at $x,$y), mark included" ;;
*) echo "no mark in the framebuffer: $mark" >&2; exit 1 ;;
esac

# The wheel over the picture moves the marker up.
before=$(md5sum < "$out/framebuffer.png")
xdotool mousemove $((x + 150)) $((y + 20)) click 4
for _ in $(seq 50); do [ "$(md5sum < "$out/framebuffer.png")" != "$before" ] && break; sleep 0.1; done
if [ "$(md5sum < "$out/framebuffer.png")" = "$before" ]; then
    echo "the wheel changed nothing" >&2
    exit 1
fi

# Typing into the dialog's combo box: the label follows every character, and a pick from
# its list is told as a pick, not as typing.
notices_end() { # the last lines the example reported, seconds
    want=$1
    for _ in $(seq $((10 * $2))); do
        got=$(tail -n "$(printf '%s\n' "$want" | wc -l)" "$out/notices" 2>/dev/null || true)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    printf 'the example told\n%s\nnot, at the end,\n%s\n' "$(cat "$out/notices")" "$want" >&2
    return 1
}
xdotool key ctrl+d
dialog=
for _ in $(seq 100); do
    dialog=$(xdotool search --name '^Speed$' | head -1) && [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { echo "the Speed dialog did not open" >&2; exit 1; }
notices_end "typed Gull" 5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool windowfocus --sync "$dialog"
xdotool mousemove $((X + 100)) $((Y + 112)) click 1 # the combo box's entry
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 50 'Hello'
# Once per keystroke, also for the first, which types over the selected text.
notices_end "$(printf 'typed Gull\ntyped H\ntyped He\ntyped Hel\ntyped Hell\ntyped Hello')" 5
xdotool key alt+Down # opens the list at its first item
sleep 0.7
xdotool key Down Return
notices_end "$(printf 'typed Hello\npicked Ramp')" 5
# Shift held while the dialog has the focus is seen by the program.
xdotool mousemove $((X + 20)) $((Y + 55)) click 1 # "Reverse"
notices_end "reverse" 5
xdotool keydown shift mousemove $((X + 20)) $((Y + 55)) click 1 keyup shift
notices_end "forward from the start" 5
xdotool key Escape # closes the dialog, which covers the picture
for _ in $(seq 50); do xdotool search --name '^Speed$' >/dev/null || break; sleep 0.1; done
sleep 1
screen_matches "after the combo box"
echo "the combo box takes typed and picked labels; the wheel moves the marker"

# The chooser lists only PHOTO.TIF: the first file of the list is chosen.
timeout 10 xdotool search --name "Platform Example" windowfocus --sync
xdotool key ctrl+o
chooser=
for _ in $(seq 100); do
    chooser=$(xdotool search --name '^Open Picture$' | head -1) && [ -n "$chooser" ] && break
    sleep 0.1
done
[ -n "$chooser" ] || { echo "the file chooser did not open" >&2; exit 1; }
# It lists the folder asynchronously: on a busy machine the list may still be empty.
for _ in 1 2 3 4 5; do
    sleep 1
    xdotool search --name '^Open Picture$' >/dev/null || break
    xdotool windowfocus --sync "$chooser" key Down
    sleep 0.3
    xdotool key Return
done
notices_end "opened $out/pictures/PHOTO.TIF" 10
echo "the chooser opened in the current folder and its filter ignores case"

# The clipboard: a copy reaches the desktop as the 24-bit picture; the menu's Paste follows
# what the clipboard holds (told by its owner, never waited for); a paste shows the picture.
timeout 10 xdotool search --name "Platform Example" windowfocus --sync
xdotool key ctrl+c
notices_end "copied" 5
timeout 10 xclip -selection clipboard -t image/png -o > "$out/copied.png"
convert "$out/framebuffer.png" -crop 64x64+152+8 +repage "$out/tile.png"
differing=$(compare -metric AE "$out/copied.png" "$out/tile.png" null: 2>&1 || true)
[ "$differing" = "0" ] || { echo "the copied picture differs in $differing pixels" >&2; exit 1; }
paste_menu_says() { # on or off, after the clipboard changed owner
    for _ in 1 2 3 4 5; do
        sleep 0.5
        xdotool mousemove $((x + 20)) $((y - 12)) click 1 # opens "Picture"
        sleep 0.5
        xdotool key Escape
        sleep 0.2
        [ "$(tail -n 1 "$out/notices")" = "paste $1" ] && return 0
    done
    echo "the menu's Paste is not $1: $(tail -n 1 "$out/notices")" >&2
    return 1
}
printf 'words' | timeout 10 xclip -selection clipboard -i &
clip=$!
paste_menu_says off
convert -size 20x10 xc:blue "$out/blue.png"
kill $clip 2>/dev/null || true
timeout 20 xclip -selection clipboard -t image/png -i "$out/blue.png" &
clip=$!
paste_menu_says on
timeout 10 xdotool search --name "Platform Example" windowfocus --sync
xdotool key ctrl+v
notices_end "pasted 20x10" 10
kill $clip 2>/dev/null || true
sleep 1
screen_matches "after the paste"
echo "copy and paste go through the desktop clipboard"
