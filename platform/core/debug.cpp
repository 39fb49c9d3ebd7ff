// Debug output for developers: stderr, only when TSV_DEBUG asks for it.
#include "platform_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void plat_debug_print(const char *format, ...) {
    const char *want = getenv("TSV_DEBUG");
    if (!want || !want[0] || strcmp(want, "0") == 0 || !format) return;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}
