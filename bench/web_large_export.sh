#!/usr/bin/env bash
# Measures a 200-megapixel web export: the export's time, and in headless Chromium whether
# the page renders without a WebGL error and how long its first view takes to paint.
# usage: bench/web_large_export.sh [BUILD_DIR]
# (needs python3, cjpeg, bc, node and chromium: scripts/install-deps.sh --bench)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
W=25000 H=8000
# A panoramic picture with a feature every 5 degrees, so a view shows where it looks.
python3 - "$W" "$H" > "$work/big.ppm" <<'PY'
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
out = sys.stdout.buffer
out.write(b"P6 %d %d 255\n" % (w, h))
step = w // 72
for y in range(h):
    band = (y * 255 // h)
    row = bytearray()
    for k in range(72):
        c = bytes((40 + k * 3 % 200, band, 255 - band)) if (y // 200 + k) % 2 else bytes((250, 250 - band // 2, 40))
        row += c * step
    row += b"\x00\x00\x00" * (w - len(row) // 3)
    out.write(row)
PY
cjpeg -quality 90 "$work/big.ppm" > "$work/big.jpg"
rm "$work/big.ppm"
printf 'begin_background\n  begin_color\n    big.jpg panorama\n  end\nend\n' > "$work/big.pan"
start=$(date +%s.%N)
"$build/tsvrender" export "$work/big.pan" -o "$work/site" > /dev/null
end=$(date +%s.%N)
echo "export of ${W}x${H}: $(echo "$end - $start" | bc) s, $(du -sh "$work/site" | cut -f1)"
node "$src/bench/web_first_paint.mjs" "$work/site/index.html"
