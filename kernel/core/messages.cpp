// Error and warning boxes of the kernel.
#include "messages.h"

#include "tsvplat.h"

#include <cstdarg>
#include <cstdio>

namespace {

// One pointer per thread, so a worker that holds its messages does not divert those of other
// threads.
thread_local SvrMessageHold *t_hold;

void show(const char *title, const char *text) {
    if (title)
        plat_message_box(text, title, PLAT_MB_OK);
    else
        fprintf(stderr, "%s\n", text);
}

void emit(const char *title, const char *format, va_list args) {
    char text[1024]; // a line names a path; a box is cut to 255 characters
    vsnprintf(text, sizeof text, format, args);
    if (title) text[255] = '\0';
    if (t_hold)
        t_hold->push_back({title, text});
    else
        show(title, text);
}

} // namespace

void svr_error_box(const char *format, ...) {
    va_list args;
    va_start(args, format);
    emit("Tessaview Error", format, args);
    va_end(args);
}

void svr_warning_box(const char *format, ...) {
    va_list args;
    va_start(args, format);
    emit("Tessaview Warning", format, args);
    va_end(args);
}

void svr_error_line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    emit(nullptr, format, args);
    va_end(args);
}

void svr_hold_messages(SvrMessageHold *hold) {
    // The list is not owned and must outlive the hold.
    t_hold = hold;
}

void svr_show_held(const SvrMessageHold &hold) {
    // Goes straight to show, so the messages appear even if this thread is holding its own. The
    // list is not emptied.
    for (const SvrHeldMessage &m : hold) show(m.title, m.text.c_str());
}
