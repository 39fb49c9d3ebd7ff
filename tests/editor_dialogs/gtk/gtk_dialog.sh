#!/usr/bin/env bash
# Edit Sides on the gtk backend under Xvfb, driven with real keystrokes: "12" typed into the
# Crop Top box reaches the document once, as 12, after the pause, and "Apply" shows the new
# crop in the image edit window. Skipped (77) when Xvfb or the X tools are missing.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
    . "$(dirname "$0")/../../xvfb_session.sh"
    xvfb_session 1024x768 "xdotool import compare" "$0" "$@"
fi

out=$2
driver=$3
shot=${4:-}
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
appears() { # file, seconds
    for _ in $(seq $((10 * $2))); do [ -e "$1" ] && return 0; sleep 0.1; done
    return 1
}

TSV_PLATFORM=gtk XDG_CONFIG_HOME=$out "$driver" "$out" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
appears "$out/box" 20 || { echo "Edit Sides did not appear" >&2; exit 1; }
sleep 1
edit=$(timeout 10 xdotool search --name '^Image Edit$' | head -1)
import -window "$edit" "$out/before.png"

read -r x y < "$out/box"
xdotool mousemove "$x" "$y" click 1 # into the box
xdotool key ctrl+a
xdotool type --delay 150 12
# The first key alone must not apply: the pause starts again with every key.
appears "$out/crop" 5 || { echo "the typed value never applied" >&2; exit 1; }
sleep 1.5 # any later change would show now
crop=$(tr '\n' ' ' < "$out/crop")
if [ "$crop" != "12 " ]; then
    echo "crop top took the values $crop instead of 12 alone" >&2
    exit 1
fi

# Apply shows the new crop margin in the image edit window.
read -r x y < "$out/apply"
xdotool mousemove "$x" "$y" click 1
changed=0
for _ in $(seq 30); do
    import -window "$edit" "$out/after.png"
    differing=$(compare -metric AE "$out/before.png" "$out/after.png" null: 2>&1 || true)
    if [ "$differing" != "0" ]; then changed=1; break; fi
    sleep 0.2
done
if [ "$changed" != 1 ]; then
    echo "Apply left the image edit window as it was" >&2
    exit 1
fi
if [ -n "$shot" ]; then import -window root "$shot"; fi
echo "typed 12 into Crop Top under gtk: the side's crop top is 12; Apply redrew the image ($differing pixels)"
