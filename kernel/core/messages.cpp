// Error and warning boxes of the kernel.
#include "messages.h"

#include "tsvplat.h"

#include <cstdarg>
#include <cstdio>

static void show_box(const char *title, const char *format, va_list args) {
    char text[256];
    vsnprintf(text, sizeof text, format, args);
    plat_message_box(text, title, PLAT_MB_OK);
}

void svr_error_box(const char *format, ...) {
    va_list args;
    va_start(args, format);
    show_box("Tessaview Error", format, args);
    va_end(args);
}

void svr_warning_box(const char *format, ...) {
    va_list args;
    va_start(args, format);
    show_box("Tessaview Warning", format, args);
    va_end(args);
}
