/* The Balance Exposures dialog: an entry's exposure as a change in per cent, and the balance
 * commands. A typed change applies at once to the model; "Apply" shows it. */
#include "compose/balance_dialog.h"

#include "app/main_window.h"
#include "compose/compose_dialogs.h"
#include "compose/exposure.h"
#include "compose/picture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

void SetChange(EditorContext *ctx, double percent) {
    char text[32];
    snprintf(text, sizeof text, "%6.2f", percent);
    ctx->balance.filling = 1;
    plat_dialog_set_text(ctx->hDlgBalance, kBalanceChange, text);
    ctx->balance.filling = 0;
}

int CurrentIndex(EditorContext *ctx) {
    return ctx->balance.current = ClampInt(ctx->balance.current, 0, ctx->nImages - 1);
}

/* A typed change: clamped and written back when it was out of range. */
void ApplyChange(EditorContext *ctx) {
    char text[11];
    plat_dialog_text(ctx->hDlgBalance, kBalanceChange, text, sizeof text);
    char *end = nullptr;
    const double typed = strtod(text, &end);
    if (end == text || ctx->nImages < 1) return;
    const double x = ClampExposureChange(typed);
    if (x != typed) SetChange(ctx, x);
    ctx->images[CurrentIndex(ctx)].exposure = ExposureForChange(x);
}

void Step(EditorContext *ctx, int step) {
    if (ctx->nImages < 1) return;
    ctx->balance.current =
        ((CurrentIndex(ctx) + step) % ctx->nImages + ctx->nImages) % ctx->nImages;
    FillBalanceDialog(ctx);
}

void Apply(EditorContext *ctx) {
    PlatCursor *cursor = plat_cursor_set(ctx->cursorWait);
    ctx->needsRebuild = 1;
    RefreshPanorama(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    plat_cursor_set(cursor);
}

void OnCommand(EditorContext *ctx, int id, int code) {
    switch (id) {
    case PLAT_ID_OK:
    case PLAT_ID_CANCEL:
        ToggleBalance(ctx);
        break;
    case kBalanceApply:
        Apply(ctx);
        break;
    case kBalanceOne:
        if (ctx->nImages > 0) BalanceImage(ctx, CurrentIndex(ctx));
        break;
    case kBalanceAll:
        BalanceAll(ctx);
        break;
    case kBalanceReset:
        ResetExposures(ctx);
        break;
    case kBalanceChange:
        if (code == PLAT_EN_CHANGE && !ctx->balance.filling) ApplyChange(ctx);
        break;
    default:
        break;
    }
}

} // namespace

void FillBalanceDialog(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgBalance;
    if (!dlg || ctx->nImages < 1) return;
    const int index = CurrentIndex(ctx);
    ImageEntry *e = &ctx->images[index];
    ctx->balance.filling = 1;
    plat_dialog_set_int(dlg, kBalanceImage, index);
    plat_dialog_set_text(dlg, kBalanceType, ElementTypeName(e->type, false));
    plat_dialog_set_text(dlg, kBalanceName, e->fileNameColor ? e->fileNameColor : "");
    ctx->balance.filling = 0;
    // The model takes the value as shown, so that what the user reads is what is applied.
    char text[32];
    snprintf(text, sizeof text, "%6.2f", ExposureChange(e->exposure));
    SetChange(ctx, atof(text));
    e->exposure = ExposureForChange(atof(text));
}

void ToggleBalance(EditorContext *ctx) {
    ToggleComposeDialog(ctx, &ctx->hDlgBalance, kBalanceDialog, BalanceDialogProc);
}

intptr_t BalanceDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return 0;
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        ctx->hDlgBalance = dialog;
        plat_updown_set_pos(dialog, kBalanceImageSpin, 0);
        plat_updown_set_pos(dialog, kBalanceChangeSpin, 0);
        ctx->balance.current = 0;
        FillBalanceDialog(ctx);
        return 1;
    case PLAT_MSG_COMMAND:
        OnCommand(ctx, (int)(wparam & 0xFFFF), (int)((wparam >> 16) & 0xFFFF));
        return 1;
    case PLAT_MSG_NOTIFY: {
        const PlatNotice *n = (const PlatNotice *)lparam;
        if (!n || n->code != PLAT_UDN_DELTAPOS) return 0;
        if (n->id == kBalanceImageSpin) {
            Step(ctx, n->delta < 0 ? -1 : 1);
            return 1;
        }
        if (n->id == kBalanceChangeSpin && ctx->nImages > 0) {
            ImageEntry *e = &ctx->images[CurrentIndex(ctx)];
            const double x = ClampExposureChange(ExposureChange(e->exposure) - n->delta);
            e->exposure = ExposureForChange(x);
            FillBalanceDialog(ctx);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}
