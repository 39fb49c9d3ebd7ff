#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when missing.
# --bench also installs OpenCV, the benchmarks' comparison (never a build requirement).
set -euo pipefail

packages=(cmake make g++ clang libclang-rt-14-dev pkg-config
          libtiff-dev libjpeg-dev libpng-dev libgtk-3-dev libgif-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth x11-utils imagemagick xdotool alsa-utils)
if [ "${1:-}" = "--bench" ]; then
  packages+=(libopencv-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
