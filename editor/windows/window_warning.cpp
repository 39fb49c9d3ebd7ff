// The warning box of the image windows: printf-formatted, cut to the box's 255 characters.
#include "windows/window_warning.h"

#include <stdarg.h>
#include <stdio.h>

#include "tsvplat.h"

void WindowWarning(const char *format, ...) {
    char text[PLAT_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    plat_message_box(text, "Tessaview Warning", PLAT_MB_OK);
}
