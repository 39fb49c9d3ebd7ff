#!/usr/bin/env bash
# Installs the Debian packages (Debian 12 and 13) that Tessaview needs, when missing.
#   scripts/install-deps.sh          what ./run needs: the build of the programs and the demo
#   scripts/install-deps.sh --test   also what ./test needs: the test tools, clang with its
#                                    sanitizer runtime, the X server for the window tests
#   scripts/install-deps.sh --bench  also OpenCV, the benchmarks' comparison, and the tools
#                                    bench/web_large_export.sh makes its picture with
set -euo pipefail

# The platform core draws with cairo and pango; GTK is only for its gtk backend module;
# go-md2man makes the manual pages that an install carries.
packages=(cmake make g++ pkg-config
          libtiff-dev libjpeg-dev libpng-dev libcairo2-dev libpango1.0-dev libglib2.0-dev
          libgtk-3-dev libgif-dev alsa-utils go-md2man)
test_packages=(clang libgtest-dev libgmock-dev libbenchmark-dev libgdk-pixbuf-2.0-dev
               xvfb xauth x11-utils imagemagick xdotool xclip desktop-file-utils man-db
               chromium)
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  --bench) packages+=("${test_packages[@]}" libopencv-dev libjpeg-turbo-progs bc python3) ;;
  "") ;;
  *) echo "usage: $0 [--test | --bench]" >&2; exit 2 ;;
esac

missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install() {
  [ $# -eq 0 ] && return 0
  local line="apt-get install -y --no-install-recommends $*"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "${updated:-}" ]; then apt-get update -qq; updated=1; fi
  apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

# shellcheck disable=SC2046
install $(missing "${packages[@]}")

# The browser tests run on Node.js; a machine that has its own keeps it.
if [ -n "${1:-}" ] && ! command -v node >/dev/null; then
  install nodejs
fi

# The sanitizer runtime belongs to the installed clang, whatever its release's version.
if [ -n "${1:-}" ]; then
  version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  # shellcheck disable=SC2046
  install $(missing "libclang-rt-$version-dev")
fi
