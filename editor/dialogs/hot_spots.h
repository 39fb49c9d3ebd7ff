#ifndef TSVEDIT_DIALOGS_HOT_SPOTS_H
#define TSVEDIT_DIALOGS_HOT_SPOTS_H
/* Hot Spots and Link Actions (dialog 114): which link ids exist, the order in which
 * "Previous" and "Next" visit them, and the action of the current id. While the dialog is open
 * the current id is nonzero: the views highlight it and the image edit window paints it. */

#include "app/document.h"

void ToggleHotSpots(EditorContext *ctx);
void FillHotSpots(EditorContext *ctx);
void ApplyHotSpots(EditorContext *ctx, int control);
void SpinHotSpots(EditorContext *ctx, int box, int delta);

#endif
