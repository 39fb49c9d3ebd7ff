#!/usr/bin/env bash
# An install into a fresh prefix, moved elsewhere as a user's copy would be: the installed
# programs run from there, the README's C example builds against the installed pkg-config
# file and CMake package and renders a view, the platform layer finds its gtk module, and the
# desktop entry and manual pages pass their validators.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR TSVDEMO
set -euo pipefail
build=$1 source=$2 tsvdemo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TSV_PLATFORM=headless
unset LD_LIBRARY_PATH

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
prefix=$work/moved
"$tsvdemo" "$work/demo" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

# Nothing installed may point back into the build tree.
for f in "$prefix"/bin/* "$prefix"/lib/*.so.*.* "$prefix"/lib/tessaview/*.so; do
  [ -e "$f" ] || continue
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$f has a run path into the build tree"
  fi
done
ls "$prefix"/lib/libtsv32.so.* >/dev/null || fail "no versioned libtsv32"
"$prefix/bin/tsvrender" version | grep -q '"kernel"' || fail "installed tsvrender does not run"
(cd "$work/demo" && "$prefix/bin/tsvrender" render demo.pan --size 64x48 -o "$work/v.png" >/dev/null) ||
  fail "installed tsvrender cannot render the demo"

# The README's example, word for word.
awk '/^```c$/{on=1; next} /^```$/{if (on) exit} on' "$source/README.md" > "$work/render_view.c"
[ -s "$work/render_view.c" ] || fail "no C example in the README"

check_view() { # a 320 x 240 picture, not all one colour
  head -c 15 "$1" | grep -q '^P6 320 240 255' || fail "$1 is not a 320 x 240 PPM"
  [ "$(tail -c +16 "$1" | od -An -v -tu1 -w3 | sort -u | wc -l)" -gt 50 ] || fail "$1 is flat"
}

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/render_pc" "$work/render_view.c" \
  $(pkg-config --cflags --libs tsv32) -Wl,-rpath,"$prefix/lib"
(cd "$work/demo" && "$work/render_pc" demo.pan "$work/pc.ppm") || fail "pkg-config build fails"
check_view "$work/pc.ppm"

mkdir "$work/cm"
cat > "$work/cm/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.16)
project(render_view C)
find_package(tsv32 REQUIRED)
add_executable(render_view $work/render_view.c)
target_link_libraries(render_view PRIVATE tsv32::tsv32)
CM
cmake -S "$work/cm" -B "$work/cm/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cm/build" >/dev/null
(cd "$work/demo" && "$work/cm/build/render_view" demo.pan "$work/cm.ppm") || fail "CMake build fails"
cmp -s "$work/pc.ppm" "$work/cm.ppm" || fail "the two builds render differently"

# The installed platform layer finds its gtk module when it was built (and then says that
# there is no display here, rather than that the module is missing).
cat > "$work/backend.c" <<'C'
#include <tsvplat.h>
int main(void) { return plat_backend(); }
C
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/backend" "$work/backend.c" \
  $(pkg-config --cflags --libs tsvplat) -Wl,-rpath,"$prefix/lib"
said=$(TSV_PLATFORM=gtk DISPLAY= WAYLAND_DISPLAY= "$work/backend" 2>&1 || true)
if [ -e "$build/libtsvplat_gtk.so" ]; then
  [ -e "$prefix/lib/tessaview/libtsvplat_gtk.so" ] || fail "the gtk module is not installed"
  ! ldd "$prefix/lib/tessaview/libtsvplat_gtk.so" | grep -q 'not found' ||
    fail "the installed gtk module misses libraries"
  case "$said" in
  *"cannot open the display"*) ;;
  *) fail "the installed tsvplat does not load its gtk module: $said" ;;
  esac
else
  case "$said" in
  *"not installed"*) ;;
  *) fail "without the gtk module the headless backend is not chosen plainly: $said" ;;
  esac
fi

desktop-file-validate "$prefix/share/applications/tessaview-tsvedit.desktop" ||
  fail "desktop entry rejected"
pages=$(find "$prefix/share/man" -type f | wc -l)
[ "$pages" -ge 1 ] || fail "no manual pages installed"
for page in $(find "$prefix/share/man" -type f); do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
# The installed completion offers what the installed tool's help lists.
complete_words() { # WORD... : the suggestions for the last word (TOOL=none: without the tool)
  PATH="$prefix/bin:$PATH" bash -c '
    complete() { :; }
    if [ "${TOOL:-}" = none ]; then tsvrender() { return 127; }; fi
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tsvrender; echo "${COMPREPLY[*]}"' \
    "$prefix/share/bash-completion/completions/tsvrender" "$@"
}
[ "$(complete_words tsvrender che)" = check ] || fail "completion misses the check command"
[ "$(complete_words tsvrender check --st)" = --strict ] || fail "completion misses --strict"
[ "$(complete_words tsvrender decode x.tif --kind l)" = link ] || fail "completion misses --kind values"
# Without a tool to ask, the completion's own list still offers every command of the help.
fallback=" $(TOOL=none complete_words tsvrender '') "
for command in $("$prefix/bin/tsvrender" --help | awk '/^  [a-z]+ /{print $1}'); do
  [[ $fallback == *" $command "* ]] || fail "the completion's own list misses $command"
done
echo "install test passed"
