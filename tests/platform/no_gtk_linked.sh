#!/usr/bin/env bash
# Each library given: neither it nor anything it loads at start is GTK or GDK.
set -euo pipefail
status=0
for lib in "$@"; do
    if ldd "$lib" | grep -E 'lib(gtk|gdk)-3'; then
        echo "$lib loads GTK at start" >&2
        status=1
    fi
done
exit $status
