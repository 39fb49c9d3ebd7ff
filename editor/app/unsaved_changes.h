#ifndef TSVEDIT_APP_UNSAVED_CHANGES_H
#define TSVEDIT_APP_UNSAVED_CHANGES_H
/* The question before a changed document is closed, replaced or left: saving first, or
 * discarding the changes. */

#include "app/document.h"

/* True when the caller may go on: the document is unchanged, or the user chose to save it
 * (and it was saved) or to discard the changes; false when the user cancelled. */
bool ConfirmDiscardChanges(EditorContext *ctx);

/* Saves the document as its control file (a WriteMode); when the file was written (a new file
 * takes the place of the old one), nothing is left unsaved. */
void SaveMarkingSaved(EditorContext *ctx, int mode);

#endif
