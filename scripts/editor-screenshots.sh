#!/usr/bin/env bash
# Photographs TsvEdit making a first panorama from the demo's photographs (on the gtk
# backend under Xvfb) for the guide docs/first-panorama.md and the help pages: writes
# hlp/images/guide-*.jpg. Needs a configured build (./run or ./test) and xvfb-run, xdotool
# and ImageMagick (scripts/install-deps.sh --test).
#   scripts/editor-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target editor_tour tsvdemo -j "$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tsvdemo" "$work/demo" >/dev/null
mkdir -p "$work/shots" hlp/images
GSETTINGS_BACKEND=memory TSV_PLATFORM=gtk XDG_CONFIG_HOME="$work/config" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/tools/editor_tour/editor_tour" "$work/demo" "$work/shots" 2>/dev/null
for shot in "$work"/shots/*.png; do
  name=$(basename "$shot" .png)
  # The screen is black where no window is: trimmed away.
  convert "$shot" -trim +repage -quality 85 "hlp/images/guide-$name.jpg"
done
echo "wrote $(ls "$work"/shots/*.png | wc -l) pictures to hlp/images"
