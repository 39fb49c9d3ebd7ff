#ifndef TSVEDIT_WINDOWS_WINDOW_WARNING_H
#define TSVEDIT_WINDOWS_WINDOW_WARNING_H
/* The editor's warning box ("Tessaview Warning"), formatted into 256 characters. */

void WindowWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
