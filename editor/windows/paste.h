#ifndef TSVEDIT_WINDOWS_PASTE_H
#define TSVEDIT_WINDOWS_PASTE_H
/* The paste of a clipboard bitmap over the current element picture: it is previewed in the
 * image edit and depth map windows, moved by dragging or with the keys, then committed into
 * the element's colour plane or cancelled. The state is ctx->imageEdit's paste fields. */

#include "app/document.h"

/* Starts a paste from the clipboard, placed in the middle of the image edit window (at least
 * at 0, 0). 0 ok; 100 when the clipboard holds no bitmap (nothing changes). */
int PasteStart(EditorContext *ctx);
/* Draws the preview into a pane: with `full` the whole window, else only what moved since
 * the last drawing. A dc (from painting) is used when given. */
void PastePreview(EditorContext *ctx, EditPane *pane, PlatDC *dc, bool full);
/* 1 when a pane's client point lies over the pasted bitmap. */
int PasteContains(const EditorContext *ctx, const EditPane *pane, int32_t x, int32_t y);
/* Moves the paste to a picture position and redraws the previews. */
void PasteMoveTo(EditorContext *ctx, int32_t px, int32_t py);
/* Ends the paste. Committing writes it into the current element's colour plane, marks the
 * pixels changed and asks for a rebuild; either way the paste is released. 0. */
int PasteEnd(EditorContext *ctx, bool commit);

/* Writes a 4-byte bottom-up picture into an element picture (stored transposed) with its
 * upper left corner at picture position (px, py); what falls outside is clipped away.
 * 8-bit elements take the nearest entry of their colour map. */
void PasteWrite(SvrImage *element, const SvrImage *paste, int32_t px, int32_t py);

#endif
