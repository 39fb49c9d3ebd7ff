#ifndef TSVEDIT_APP_MAIN_WINDOW_H
#define TSVEDIT_APP_MAIN_WINDOW_H
/* The main window: its procedure (a table that dispatches to one operation per message),
 * paint and resize. */

#include "app/document.h"
#include "tsvplat.h"

intptr_t MainWndProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam);

/* Without a document the start text; otherwise the rebuild when the model changed, then the
 * copy of the rendered views. */
void PaintMainWindow(EditorContext *ctx, PlatDC *dc);
/* When the model changed: rebuild the kernel panorama, blend, preview the hot areas, set the
 * colours, render the views. */
void RefreshPanorama(EditorContext *ctx);
/* The main view's output follows a new client size. */
void ResizeMainOutput(EditorContext *ctx, int width, int height);
/* The close message: stop the timer, release the kernel objects, end the loop. */
void CloseMainWindow(EditorContext *ctx, PlatWindow *window);

#endif
