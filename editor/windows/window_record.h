#ifndef TSVEDIT_WINDOWS_WINDOW_RECORD_H
#define TSVEDIT_WINDOWS_WINDOW_RECORD_H
/* The output records of the editor's image windows (released with FreeOutputWindow). */

#include "app/document.h"
#include "app/output_window.h"

/* A new output record for `window`: a copy of the main view's record without its palette,
 * sized `width` x `height` and opened with the document's palette and colours. 0 ok with
 * *out set, else the kernel status (nothing is left allocated). */
SvrStatus OpenWindowRecord(EditorContext *ctx, PlatWindow *window, int32_t width, int32_t height,
                           SvrWindow **out);
/* Sizes a window so that its client area is width x height beside the scroll bars it shows,
 * whatever frame and caption it has. */
void SetClientSize(PlatWindow *window, int32_t width, int32_t height);

#endif
