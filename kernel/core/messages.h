// The kernel's message boxes: printf-style, cut to 255 characters, no owner window.
#ifndef KERNEL_MESSAGES_H
#define KERNEL_MESSAGES_H

#include <string>
#include <vector>

void svr_error_box(const char *format, ...)
    __attribute__((format(printf, 1, 2))); // "Tessaview Error"
void svr_warning_box(const char *format, ...)
    __attribute__((format(printf, 1, 2))); // "Tessaview Warning"
// A line on the standard error (a library's complaint about a file).
void svr_error_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Messages of work done ahead on another thread, held so that they show in the order
// in which the work was asked for.
struct SvrHeldMessage {
    const char *title; // null: an error line
    std::string text;
};
using SvrMessageHold = std::vector<SvrHeldMessage>;

// Until called again with null, the calling thread's messages go into `hold`.
void svr_hold_messages(SvrMessageHold *hold);
void svr_show_held(const SvrMessageHold &hold);

#endif
