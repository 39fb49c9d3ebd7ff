#ifndef TSVEDIT_WINDOWS_EDIT_DISPLAY_H
#define TSVEDIT_WINDOWS_EDIT_DISPLAY_H
/* The picture shown by the image edit and depth map windows: the current element image
 * upright, without its crop margins, with the current link id's area inverted and the
 * element's geometry (clip edges, shifts, skew, elevation) drawn as guide lines. */

#include "app/document.h"

/* Composes the current image into ctx->pEditImage (created or reshaped as needed), with
 * `win`'s colour translation for 8-bit pictures. The warnings name the depth map window's
 * display when `depth` is set. 0 ok; 1 when there is no picture (warned) or memory ran out. */
int ComposeEditImage(EditorContext *ctx, SvrWindow *win, bool depth);

#endif
