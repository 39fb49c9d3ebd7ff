#ifndef TSVEDIT_COMPOSE_BALANCE_DIALOG_H
#define TSVEDIT_COMPOSE_BALANCE_DIALOG_H
/* The modeless "Balance Exposures" dialog (template 117). */

#include "app/document.h"

enum {
    kBalanceDialog = 117,
    kBalanceApply = 1015,
    kBalanceImage = 1126,
    kBalanceImageSpin = 1127,
    kBalanceType = 1128,
    kBalanceName = 1129,
    kBalanceOne = 1135,
    kBalanceAll = 1136,
    kBalanceChange = 1137,
    kBalanceReset = 1139,
    kBalanceChangeSpin = 1141,
};

/* The menu command: opens the dialog, or closes it when open. */
void ToggleBalance(EditorContext *ctx);
/* Shows the dialog's image; nothing while the dialog is closed. */
void FillBalanceDialog(EditorContext *ctx);
intptr_t BalanceDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

#endif
