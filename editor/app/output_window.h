#ifndef TSVEDIT_APP_OUTPUT_WINDOW_H
#define TSVEDIT_APP_OUTPUT_WINDOW_H
/* The kernel output records the editor owns: copying one for a second window without sharing
 * its blocks, releasing them, and the busy cursor. */

#include "app/document.h"

/* dst becomes src with dst's own window; the bitmap header and colour map are copied into
 * dst's own blocks so that each record releases only what it owns. keepPalette keeps dst's
 * logical palette, else dst has none. */
void CopyOutputWindow(SvrWindow *dst, const SvrWindow *src, int keepPalette);
/* SvrWinClose, then the record's own blocks and the record; *win becomes null. */
void FreeOutputWindow(SvrWindow **win);
/* SvrImageFree and the record; *img becomes null. */
void FreeImageRecord(SvrImage **img);
/* The busy (1) or normal (0) pointer over the main view. */
void BusyCursor(EditorContext *ctx, int busy);

#endif
