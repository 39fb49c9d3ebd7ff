#ifndef TSVEDIT_WINDOWS_THUMBNAILS_H
#define TSVEDIT_WINDOWS_THUMBNAILS_H
/* The thumbnails window ("Images", class "ThumbNailClass"): every element image as a small
 * picture in one horizontal strip, grouped by kind (sprites, tops, bottoms, panoramas,
 * sides). A click makes a thumbnail's image current; dragging a side over another side (or
 * a sprite over another sprite) swaps the two in the image table; a double click starts or
 * stops a sprite's animation, stepped by timer 3138 every 100 ms. */

#include "app/document.h"

#define THUMBNAILS_TIMER 3138

intptr_t ThumbnailsProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* The window's state to its start values (strip height 100, page step 80, line step 10). */
void ThumbnailsResetState(EditorContext *ctx);

/* The "Thumbnails" toggle: opens the window (only with images present) or closes it.
 * 0 ok; the kernel status when opening failed (reported). */
int ThumbnailsToggle(EditorContext *ctx);
/* Places the thumbnails for strip height `height` and scroll position `scroll`. */
void ThumbnailsLayout(EditorContext *ctx, int32_t height, int32_t scroll);
/* Lays out and repaints an open window (after the image table changed). */
void ThumbnailsRefresh(EditorContext *ctx);
/* The thumbnail under a client x, or -1. */
int32_t ThumbnailAt(const EditorContext *ctx, int32_t x);

/* Operations of the window procedure. */
void ThumbnailsResize(EditorContext *ctx, int32_t width, int32_t height);
void ThumbnailsPaint(EditorContext *ctx, PlatDC *dc);
void ThumbnailsMouseDown(EditorContext *ctx, int32_t x);
void ThumbnailsMouseUp(EditorContext *ctx);
void ThumbnailsMouseMove(EditorContext *ctx, int32_t x, int32_t y, int buttonDown);
void ThumbnailsDoubleClick(EditorContext *ctx);
void ThumbnailsTimer(EditorContext *ctx);
void ThumbnailsScroll(EditorContext *ctx, int code, int pos);

#endif
