#include "files/file_messages.h"

#include "tsvplat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void show(const char *title, const char *format, va_list args) {
    char text[PLAT_MESSAGE_MAX + 1];
    vsnprintf(text, sizeof text, format, args);
    plat_message_box(text, title, PLAT_MB_OK);
}

} // namespace

void files_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    show("Tessaview Fatal Error", format, args);
    va_end(args);
}

void files_warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    show("Tessaview Warning", format, args);
    va_end(args);
}

void files_save_failed(const char *path, int error) {
    files_warning("Could not save [%s]: %s\nThe previous file is unchanged.\n", path,
                  strerror(error));
}
