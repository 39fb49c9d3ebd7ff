#ifndef TSVEDIT_DIALOGS_ELEMENT_DIALOGS_H
#define TSVEDIT_DIALOGS_ELEMENT_DIALOGS_H
/* The element dialogs: Edit Sides (108), Edit Top (110), Edit Bottom (111), Edit Sprite (112)
 * and Edit Panorama (113). Each shows the entry at its current index (current side, current
 * sprite; the first top, bottom or panorama) and changes its parameters as boxes apply; "Apply"
 * marks the model for a rebuild. The toggles open a closed dialog and close an open one; the
 * dialogs' "Close" buttons call them too. */

#include "app/document.h"

/* ---- Toggles (the menu commands) ------------------------------------------------------------- */
void ToggleEditSides(EditorContext *ctx);
void ToggleEditTop(EditorContext *ctx);
void ToggleEditBottom(EditorContext *ctx);
void ToggleEditPanorama(EditorContext *ctx);
void ToggleEditSprite(EditorContext *ctx);

/* ---- Operations ------------------------------------------------------------------------------ */
/* Fill: shows the dialog's entry; writes only the boxes that differ. */
void FillEditSides(EditorContext *ctx);
void FillEditCap(EditorContext *ctx, int type); /* ELEM_TOP or ELEM_BOTTOM */
void FillEditPanorama(EditorContext *ctx);
void FillEditSprite(EditorContext *ctx);
/* Apply: what the control does to the model (a box read, a button, a check box). */
void ApplyEditSides(EditorContext *ctx, int control);
void ApplyEditCap(EditorContext *ctx, int type, int control);
void ApplyEditPanorama(EditorContext *ctx, int control);
void ApplyEditSprite(EditorContext *ctx, int control);
/* Spin: the up arrow (delta -1) adds one step to the box's value, which applies at once. */
void SpinEditSides(EditorContext *ctx, int box, int delta);
void SpinEditCap(EditorContext *ctx, int type, int box, int delta);
void SpinEditPanorama(EditorContext *ctx, int box, int delta);
void SpinEditSprite(EditorContext *ctx, int box, int delta);

/* Removes entry index from the table with the consequences for its kind: the last side starts
 * a new document, the last sprite closes Edit Sprite, a top, bottom or panorama closes its
 * dialog. */
void DeleteEntry(EditorContext *ctx, int index);

/* Closes the element dialogs and Hot Spots through their toggles (a new document). */
void CloseDocumentDialogs(EditorContext *ctx);

/* Repaints every open element dialog, which refills it (after undo, an edit list, a match);
 * closes one that has no entry of its kind left to show. */
void RefreshElementDialogs(EditorContext *ctx);

/* Copies the sprite entry's animation parameters into the kernel's record of that sprite (the
 * one the rebuild made for it, by its place among the sprite entries); nothing when there is
 * none. */
void UpdateKernelSprite(EditorContext *ctx, int index);

#endif
