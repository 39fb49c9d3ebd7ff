#ifndef TSVEDIT_APP_HELP_H
#define TSVEDIT_APP_HELP_H
/* The editor's help: our own HTML pages (hlp/), found beside the program, one folder above it
 * (the build tree) or in the installed data folder (../share/tessaview/hlp), opened with the
 * desktop's handler. Failures go to the debug output only. */

#include <string>

#include "app/document.h"

/* The help folder, or empty when none is found. */
std::string HelpFolder(void);
/* "&Help Topics": the contents page. */
void HelpContents(EditorContext *ctx);
/* F1: the page of the window the user pressed it in (a dialog, one of its controls, an editor
 * window); the viewing guide for the main view. Menu and keys reach it without a key window:
 * then the active window decides. */
void HelpOnTask(EditorContext *ctx);
/* The page of a window or of the dialog it belongs to. */
const char *PageOfWindow(const EditorContext *ctx, const PlatWindow *window);
/* After Shift+F1: the page of the menu command chosen next. */
void HelpForCommand(EditorContext *ctx, int command);
/* The page and anchor ("view.html#turns") of a menu command. */
std::string HelpTopicOfCommand(int command);

#endif
