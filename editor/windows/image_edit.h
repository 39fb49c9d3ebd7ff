#ifndef TSVEDIT_WINDOWS_IMAGE_EDIT_H
#define TSVEDIT_WINDOWS_IMAGE_EDIT_H
/* The image edit window ("Image Edit", class "ImageEditClass"): the current element image at
 * full resolution with its geometry drawn over it; the user drags the clip and crop edges,
 * paints rectangular hot areas (Quick-Link) and places pasted bitmaps. The window exists from
 * start-up, hidden; "Edit Images" opens and closes it. */

#include "app/document.h"

#define IMAGE_EDIT_TITLE "Image Edit"

intptr_t ImageEditProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* The window's state to its start values; the client size is ctx->editWidth x editHeight. */
void ImageEditResetState(EditorContext *ctx);

/* The "Edit Images" toggle: opens the window on the current image, or closes it (ending any
 * paste or quick-link and releasing the edit image). 0 ok; the kernel status when opening
 * failed (reported). */
int ImageEditToggle(EditorContext *ctx);
/* Closes the image edit, depth map and thumbnails windows that are open (a new document, the
 * end of the program). */
void CloseImageWindows(EditorContext *ctx);
/* Makes image `index` current. With turnView and a side, the main view turns to that side.
 * An open window shrinks to the picture when it is smaller and shows it. */
void ImageEditSelect(EditorContext *ctx, int32_t index, int turnView);
/* Shows the current image again in the open image edit and depth map windows (after a
 * change of image, geometry, links or paste). 0 ok, 1 when there is no picture (reported). */
int DisplayEditImage(EditorContext *ctx);

/* Quick-Link, from the hot-spots dialog: makes a side or the panorama current, opens and
 * activates the window, and waits for a rectangle dragged with the button down. */
void QuickLinkStart(EditorContext *ctx);
/* Sets curLinkId in the current image's link plane over the picture rectangle between two
 * corners (inclusive), creating or resampling the link plane to the colour plane's size.
 * Sides and the panorama only. 0 painted; 1 when not painted. */
int QuickLinkPaint(EditorContext *ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* "Erase Link Map": curLinkId becomes 0 everywhere in the current image's link plane. */
void QuickLinkErase(EditorContext *ctx);

#endif
