#ifndef TSVEDIT_WINDOWS_EDIT_PANE_H
#define TSVEDIT_WINDOWS_EDIT_PANE_H
/* What the image edit window and the depth map window do alike: each is an EditPane showing
 * the shared edit image at one screen pixel per picture pixel, scrolled when the picture is
 * larger than the window, with the element's clip and crop edges dragged by the mouse,
 * quick-link rectangles rubber-banded and the paste moved. Coordinates passed in are the
 * pane's client coordinates; picture coordinates add the scroll positions. */

#include "app/document.h"

/* The platform window of a pane (the image edit or the depth map window). */
PlatWindow *PaneWindow(const EditorContext *ctx, const EditPane *pane);
/* Scroll and drag state to its start values (page steps 25, line steps 2). */
void PaneReset(EditPane *pane);

/* Draws the pane: the paste preview while a paste is in progress, else the edit image; nothing
 * while the current entry has no colour plane. A dc (from painting) is used when given, else
 * the window's own. */
void PaneDraw(EditorContext *ctx, EditPane *pane, PlatDC *dc);
/* Resizes to a requested client size: the limits 250 x 300, the scroll set-up, the outer
 * window size, then redraws and shows the window. The current entry's picture gives the
 * sizes, also when it has no colour plane to show. */
void PaneResize(EditorContext *ctx, EditPane *pane, int32_t width, int32_t height);
/* Resizes to a width x height picture, as far as the screen holds it. */
void PaneOpenAtPictureSize(EditorContext *ctx, EditPane *pane, int32_t width, int32_t height);
/* A scroll-bar action (PLAT_SB_... code, thumb position) on bar PLAT_SB_HORZ or _VERT. */
void PaneScroll(EditorContext *ctx, EditPane *pane, int bar, int code, int pos);

/* Mouse buttons: 1 for the left and middle buttons, 4 for the right one. */
void PaneMouseDown(EditorContext *ctx, EditPane *pane, int button, int32_t x, int32_t y);
void PaneMouseMove(EditorContext *ctx, EditPane *pane, int32_t x, int32_t y);
void PaneMouseUp(EditorContext *ctx, EditPane *pane, int button, int32_t x, int32_t y);
/* The edges of the current entry within one pixel of a picture point (EDGE_... flags; crop
 * edges only where no clip edge is near). */
int32_t PaneEdgesAt(const EditorContext *ctx, int32_t px, int32_t py);
/* Ends any press in the pane: drags, capture, and the normal cursor. */
void PaneEndDrag(EditorContext *ctx, EditPane *pane);

/* A key pressed in the pane: Enter, Esc, Home and the arrows are the window's own commands,
 * every other key goes to the main window (its character follows as the window's CHAR). */
void PaneKey(EditorContext *ctx, EditPane *pane, int key);

/* The messages both windows handle alike; close is the caller's. */
intptr_t PaneProc(EditorContext *ctx, EditPane *pane, PlatWindow *window, uint32_t message,
                  uintptr_t wparam, intptr_t lparam);

/* The main view shows the model again (rebuilt when needsRebuild is set). */
void RefreshMainView(EditorContext *ctx);

#endif
