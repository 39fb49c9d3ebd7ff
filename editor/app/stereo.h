#ifndef TSVEDIT_APP_STEREO_H
#define TSVEDIT_APP_STEREO_H
/* The stereoscopic second view: its window class and procedure, and the switch that shows it
 * beside the main window. */

#include "app/document.h"

/* Registers "StereoImageClass" and creates the hidden "Stereoscopic View" window for a main
 * view of that client size; false after a failure (shown when the window cannot be made). */
bool CreateStereoWindow(EditorContext *ctx, int width, int height);
intptr_t StereoWndProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* Shows the second view to the left of the main window, or hides it. */
void ToggleStereo(EditorContext *ctx);

#endif
