// The kernel's message boxes: printf-style, cut to 255 characters, no owner window.
#ifndef KERNEL_MESSAGES_H
#define KERNEL_MESSAGES_H

void svr_error_box(const char *format, ...)
    __attribute__((format(printf, 1, 2))); // "Tessaview Error"
void svr_warning_box(const char *format, ...)
    __attribute__((format(printf, 1, 2))); // "Tessaview Warning"

#endif
