#ifndef TSVEDIT_APP_MESSAGE_BOX_H
#define TSVEDIT_APP_MESSAGE_BOX_H
/* The editor's two message boxes: printf-style text cut to 255 characters, no owner, one OK
 * button. Despite its title the error box does not stop the program; the caller decides. */

#define EDITOR_ERROR_TITLE   "Tessaview Fatal Error"
#define EDITOR_WARNING_TITLE "Tessaview Warning"

void EditorErrorBox(const char *format, ...) __attribute__((format(printf, 1, 2)));
void EditorWarningBox(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
