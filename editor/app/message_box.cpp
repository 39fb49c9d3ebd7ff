/* The error and warning boxes of the editor. */
#include "app/message_box.h"

#include <stdarg.h>
#include <stdio.h>

#include "tsvplat.h"

namespace {

// Both public functions gather their arguments into a va_list and pass it to Show with their own
// title; Show formats into a fixed buffer, where vsnprintf cuts longer text and still ends it with
// a NUL.
void Show(const char *title, const char *format, va_list args) {
    char text[PLAT_MESSAGE_MAX + 1];
    vsnprintf(text, sizeof text, format, args);
    plat_message_box(text, title, PLAT_MB_OK);
}

} // namespace

void EditorErrorBox(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Show(EDITOR_ERROR_TITLE, format, args);
    va_end(args);
}

void EditorWarningBox(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Show(EDITOR_WARNING_TITLE, format, args);
    va_end(args);
}
