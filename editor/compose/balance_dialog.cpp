/* The Balance Exposures dialog: an entry's exposure as a change in per cent, and the balance
 * commands. A typed change applies to the model through the dialog framework (after the
 * typing pause, or when a button is pressed); "Apply" shows it. */
#include "compose/balance_dialog.h"

#include "app/main_window.h"
#include "compose/compose_dialogs.h"
#include "compose/exposure.h"
#include "compose/picture.h"
#include "compose/search_guard.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Filling, spinning and reading back share this format, so the box and the model round to the same
// two decimals.
constexpr const char *kChangeFormat = "%6.2f";

// Returns the shown entry's index and stores the clamped value back. It needs at least one image,
// since the upper limit would otherwise be -1; callers test nImages first.
int CurrentIndex(EditorContext *ctx) {
    return ctx->balance.current = ClampInt(ctx->balance.current, 0, ctx->nImages - 1);
}

void Step(EditorContext *ctx, int step) {
    if (ctx->nImages < 1) return;
    // Wraps at both ends: stepping back from 0 among four images gives ((0 - 1) % 4 + 4) % 4 = 3.
    // Unlike the AutoStitch dialog, this one stops at sprites too.
    ctx->balance.current =
        ((CurrentIndex(ctx) + step) % ctx->nImages + ctx->nImages) % ctx->nImages;
    FillBalanceDialog(ctx);
}

// A typed change alters only the entry's exposure number, so the panorama keeps its old look until
// this rebuild.
void Show(EditorContext *ctx) {
    DlgBusyOn(ctx);
    DlgRebuild(ctx);
    FillEditCap(ctx, ELEM_TOP);
    FillEditCap(ctx, ELEM_BOTTOM);
    FillEditSides(ctx);
    FillEditPanorama(ctx);
    DlgBusyOff(ctx);
}

void Spin(EditorContext *ctx, int spin, int delta) {
    if (spin == CTL_BALANCE_IMAGE_SPIN) {
        Step(ctx, delta < 0 ? -1 : 1);
    } else if (spin == CTL_BALANCE_EXPOSURE_SPIN && ctx->nImages > 0) {
        // The step starts from the model's exposure rather than the text in the box. A delta of -1
        // takes a change of 10.00 to 11.00. Only the box is written here; the exposure itself is
        // set in ApplyBalance when the control acts.
        const ImageEntry *e = &ctx->images[CurrentIndex(ctx)];
        DlgSetFormat(ctx, ctx->hDlgBalance, CTL_BALANCE_EXPOSURE, kChangeFormat,
                     ExposureChange(e->exposure) - delta); // one per cent a click
    }
}

} // namespace

void ApplyBalance(EditorContext *ctx, int control) {
    PlatWindow *dlg = ctx->hDlgBalance;
    if (!dlg) return;
    // Balancing levels and extracts the pictures that a running search reads.
    if ((control == CTL_BALANCE_BALANCE || control == CTL_BALANCE_BALANCE_ALL) &&
        HoldWhileSearching(ctx, dlg, PLAT_MSG_COMMAND, (uintptr_t)control | (PLAT_BN_CLICKED << 16),
                           0))
        return;
    // The exposure case stores a number without rebuilding, whereas the balance and reset commands
    // refill the dialog and rebuild the panorama themselves.
    switch (control) {
    case CTL_OK:
    case CTL_CANCEL:
    case CTL_CLOSE:
        ToggleBalance(ctx);
        return;
    case CTL_APPLY:
        Show(ctx);
        return;
    case CTL_BALANCE_BALANCE:
        if (ctx->nImages > 0) BalanceImage(ctx, CurrentIndex(ctx));
        return;
    case CTL_BALANCE_BALANCE_ALL:
        BalanceAll(ctx);
        return;
    case CTL_BALANCE_RESET_ALL:
        ResetExposures(ctx);
        return;
    case CTL_BALANCE_EXPOSURE: {
        float x = 0;
        // The box holds per cent, the model a divisor: 25 is stored as 1 / 1.25 = 0.8. The lower
        // limit of -95 keeps 1 + x / 100 at 0.05 or more, so the stored exposure stays at or below
        // 20. When the read fails, the exposure keeps its value.
        if (ctx->nImages > 0 && DlgReadFloatIn(ctx, dlg, control, -95, 1000, kChangeFormat, &x))
            ctx->images[CurrentIndex(ctx)].exposure = ExposureForChange(x);
        return;
    }
    default:
        return;
    }
}

// Filling also writes the model. An exposure of 3 is a change of -66.67 once printed, and reading
// that back stores about 3.0003; a change outside -95 to 1000 is clamped on the way. Only the
// shown entry is affected. The balance commands therefore fill before they rebuild, so the
// panorama is made with the value on display.
void FillBalanceDialog(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgBalance;
    if (!dlg || ctx->nImages < 1) return;
    const int index = CurrentIndex(ctx);
    ImageEntry *e = &ctx->images[index];
    DlgFillBegin(ctx);
    DlgShowNumber(ctx, dlg, CTL_BALANCE_IMAGE, index);
    DlgShowText(ctx, dlg, CTL_BALANCE_TYPE, ElementTypeName(e->type, false));
    DlgShowText(ctx, dlg, CTL_BALANCE_NAME, e->fileNameColor ? e->fileNameColor : "");
    char text[32];
    snprintf(text, sizeof text, kChangeFormat, ExposureChange(e->exposure));
    DlgShowText(ctx, dlg, CTL_BALANCE_EXPOSURE, text);
    DlgFillEnd(ctx);
    // The model takes the value as shown, so that what the user reads is what is applied.
    e->exposure = ExposureForChange(atof(text));
}

void ToggleBalance(EditorContext *ctx) {
    if (ctx->hDlgBalance) {
        DlgDestroy(ctx, &ctx->hDlgBalance);
        return;
    }
    // A loaded document without images still opens the dialog; FillBalanceDialog then leaves the
    // controls as they are.
    if (!ctx->docLoaded && ctx->nImages < 1) return;
    PlatWindow *dlg = DlgCreate(ctx, &ctx->hDlgBalance, DLG_BALANCE, BalanceDialogProc, 0);
    if (!dlg) return;
    plat_updown_set_pos(dlg, CTL_BALANCE_IMAGE_SPIN, 0);
    plat_updown_set_pos(dlg, CTL_BALANCE_EXPOSURE_SPIN, 0);
    // The index must be set before the fill, which shows and rounds the entry it names.
    ctx->balance.current = 0;
    FillBalanceDialog(ctx);
}

intptr_t BalanceDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                           intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (message == PLAT_MSG_INITDIALOG) return 1;
    if (!ctx) return 0;
    // Destruction comes before the handle test, so DlgDestroyed is told even when the stored
    // handle no longer names this window.
    if (message == PLAT_MSG_DESTROY) {
        DlgDestroyed(ctx, dialog, &ctx->hDlgBalance);
        return 0;
    }
    if (dialog != ctx->hDlgBalance) return 0;
    int control = 0, delta = 0;
    if (DlgSpinNotice(message, lparam, &control, &delta)) {
        Spin(ctx, control, delta);
        return 1;
    }
    if (DlgCommand(ctx, dialog, message, wparam, &control)) ApplyBalance(ctx, control);
    return message == PLAT_MSG_COMMAND ? 1 : 0;
}
