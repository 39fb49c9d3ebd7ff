#ifndef TSVEDIT_DIALOGS_ELEMENT_INTERNAL_H
#define TSVEDIT_DIALOGS_ELEMENT_INTERNAL_H
/* What the element dialogs share inside this folder. */

#include "app/document.h"

/* The dialog of an element type: its window handle and its current index in the context. */
PlatWindow **ElementDialogHandle(EditorContext *ctx, int type);
int32_t *ElementCurrent(EditorContext *ctx, int type);

/* The index of the entry the dialog of that type shows, -1 when there is none: the current
 * index when it holds an entry of the type, else the first entry of the type (which becomes
 * current). */
int ElementIndex(EditorContext *ctx, int type);
/* The first entry of the type after (step 1) or before (step -1) index, wrapping around the
 * table; index itself when no other one exists, -1 when none at all. */
int FindElement(const EditorContext *ctx, int type, int index, int step);

/* The controls every element dialog shares: the name boxes, Apply, Close, Previous, Next,
 * Delete and the Browse buttons. 1 when the control was one of them. */
int ApplyElementCommon(EditorContext *ctx, int type, int control);
/* Shows the three names ("none" for a missing depth or link name). */
void FillElementNames(EditorContext *ctx, PlatWindow *dlg, const ImageEntry *e);

/* Selects the entry in the image edit window when it shows another one. */
void SelectInImageEdit(EditorContext *ctx, int index);

/* The dialog procedure of the element dialog of a type. */
intptr_t ElementDialogProc(EditorContext *ctx, int type, PlatWindow *dlg, uint32_t msg,
                           uintptr_t wp, intptr_t lp);

/* The side field of view after clipping: 2 atan2(clipped width / 2, radius) in degrees. */
float ClippedAngle(const ImageEntry *e);

#endif
