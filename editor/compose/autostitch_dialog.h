#ifndef TSVEDIT_COMPOSE_AUTOSTITCH_DIALOG_H
#define TSVEDIT_COMPOSE_AUTOSTITCH_DIALOG_H
/* The modeless "AutoStitch" dialog (template 116). */

#include "app/dialog_templates.h"
#include "app/document.h"

/* The menu command: opens the dialog, or closes it when open. */
void ToggleAutoStitch(EditorContext *ctx);
/* Shows the current AutoStitch image's values; nothing while the dialog is closed. */
void FillAutoStitchDialog(EditorContext *ctx);
/* A control of the dialog acts: a box's typed value (once due), or a button. */
void ApplyAutoStitch(EditorContext *ctx, int control);
/* The dialog procedure. */
intptr_t AutoStitchDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                              intptr_t lparam);

#endif
