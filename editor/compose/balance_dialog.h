#ifndef TSVEDIT_COMPOSE_BALANCE_DIALOG_H
#define TSVEDIT_COMPOSE_BALANCE_DIALOG_H
/* The modeless "Balance Exposures" dialog (template 117). */

#include "app/dialog_templates.h"
#include "app/document.h"

/* The menu command: opens the dialog, or closes it when open. */
void ToggleBalance(EditorContext *ctx);
/* Shows the dialog's image; nothing while the dialog is closed. */
void FillBalanceDialog(EditorContext *ctx);
/* A control of the dialog acts: the typed change (once due), or a button. */
void ApplyBalance(EditorContext *ctx, int control);
intptr_t BalanceDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

#endif
