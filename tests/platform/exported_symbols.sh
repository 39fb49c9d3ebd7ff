#!/usr/bin/env bash
# The platform library exports plat_ functions only (C, or C++ for its gtk module), no
# template instances; the gtk module exports its one entry.
# Usage: exported_symbols.sh LIBTSVPLAT [GTK_MODULE]
set -euo pipefail
exported() { nm -D --defined-only "$1" | awk '{print $3}' | c++filt | grep -v -E '^(_edata|_end|__bss_start)$'; }
status=0
if others=$(exported "$1" | grep -v '^plat_'); then
    printf '%s exports more than plat_ functions:\n%s\n' "$1" "$others" >&2
    status=1
fi
exported "$1" | grep -qx 'plat_window_create' || { echo "$1 lacks plat_window_create" >&2; status=1; }
if [ -n "${2:-}" ] && [ "$(exported "$2")" != "plat_gtk_module_ops" ]; then
    printf '%s exports more than its entry:\n%s\n' "$2" "$(exported "$2")" >&2
    status=1
fi
exit $status
