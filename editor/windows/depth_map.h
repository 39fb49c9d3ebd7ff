#ifndef TSVEDIT_WINDOWS_DEPTH_MAP_H
#define TSVEDIT_WINDOWS_DEPTH_MAP_H
/* The depth map window ("Depth Map Image", class "DepthMapClass"): a second view of the
 * current element image beside the image edit window, with its own scrolling and edge drags
 * and the edit window's edit image, quick-link and paste. Opened and closed by the "Show"
 * button of the Depth Maps dialog. */

#include "app/document.h"

intptr_t DepthMapProc(PlatWindow *window, uint32_t message, uintptr_t wparam, intptr_t lparam);
/* Opens the window on the current image or closes it; nothing while the document has no
 * images. 0 ok; the kernel status when opening failed (reported). */
int DepthMapToggle(EditorContext *ctx);
/* Shows the current image in the depth map window. 0 ok, 1 when there is no picture. */
int DisplayDepthImage(EditorContext *ctx);

#endif
