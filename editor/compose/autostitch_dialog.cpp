/* The AutoStitch dialog: the per-image search values, the Align commands and their progress.
 *
 * Typed values apply through the dialog framework (after the typing pause, or at once when a
 * button is pressed) and are clamped into their limits, the clamped value written back. While
 * a command runs, the dialog's own buttons are ignored and Close or Escape asks the command
 * to stop; the dialog then closes when it has. */
#include "compose/autostitch_dialog.h"

#include "app/main_window.h"
#include "compose/autostitch.h"
#include "compose/compose_dialogs.h"
#include "compose/picture.h"
#include "dialogs/dialog_framework.h"

#include <stdio.h>

#include <initializer_list>

namespace {

// Upper limit for both shift ranges and the cycle count. Typed values are held between 1 and this;
// FillAutoStitchDialog clamps from 0, so a stored 0 still shows as 0.
constexpr int kRangeMax = 64;

bool IsCap(int type) {
    return type == ELEM_TOP || type == ELEM_BOTTOM;
}

/* Steps the current image by `step` with wrap-around, passing over sprites. */
void StepImage(EditorContext *ctx, int step) {
    // With three images, stepping back from 0 gives ((0 - 1) % 3 + 3) % 3 = 2; the added n is
    // needed because % keeps the sign of a negative operand. The loop ends after n steps at most,
    // so a table holding nothing but sprites lands on the image it started from.
    const int n = ctx->nImages;
    if (n < 1) return;
    int i = ClampInt(ctx->stitch.current, 0, n - 1);
    for (int k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (ctx->images[i].type != ELEM_SPRITE) break;
    }
    ctx->stitch.current = i;
}

/* The current image, or the next one that is not a sprite. */
void SkipSprites(EditorContext *ctx) {
    if (ctx->nImages < 1) return;
    // The index is clamped before it is used on the image table, and the clamped value stays in
    // place when the image is not a sprite.
    ctx->stitch.current = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    if (ctx->images[ctx->stitch.current].type == ELEM_SPRITE) StepImage(ctx, 1);
}

/* The value a box edits, with its limits; null for another control. */
int32_t *ValueOf(EditorContext *ctx, int control, int *lo, int *hi) {
    // Without images there is no table row to edit, and lo and hi are left unset, so a caller may
    // read them only after a non-null result.
    if (ctx->nImages < 1) return nullptr;
    const int index = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    StitchImage &t = ctx->stitch.table[index];
    const StitchPattern p = StitchPatternOf(ctx, index);
    *lo = 1;
    *hi = kRangeMax;
    // The pointer leads straight into the stitch state, so writing through it is the whole of
    // applying a value. Pattern sizes are limited by the usable size of the current image, which
    // means the same typed number can be accepted for one image and clamped for another.
    switch (control) {
    case CTL_STITCH_VRANGE:
        return &t.vRange;
    case CTL_STITCH_HRANGE:
        return &t.hRange;
    case CTL_STITCH_CYCLES:
        // The cycle count is shared by all images, while the other four boxes edit the current
        // image's row.
        return &ctx->stitch.maxCycles;
    case CTL_STITCH_PATTERN_WIDTH:
        *hi = p.usableWidth;
        return &t.patternWidth;
    case CTL_STITCH_PATTERN_HEIGHT:
        *hi = p.usableHeight;
        return &t.patternHeight;
    default:
        return nullptr;
    }
}

/* A box's spin: one step of its value, written as the program (it applies at once). */
void Spin(EditorContext *ctx, int spin, int delta) {
    PlatWindow *dlg = ctx->hDlgStitch;
    if (spin == CTL_STITCH_IMAGE_SPIN) {
        // A running command must not have the current image changed under it, so the image spin
        // does nothing until the search has ended.
        if (!ctx->stitch.running) {
            StepImage(ctx, delta < 0 ? -1 : 1);
            FillAutoStitchDialog(ctx);
        }
        return;
    }
    // A box's spin has the box's id plus one, hence spin - 1. ValueOf serves here only as a test
    // that the control is a value box; its limits go unused, as ApplyAutoStitch clamps the number
    // when it is applied. The delta is subtracted, so a delta of -1 turns 10 into 11.
    int lo = 0, hi = 0;
    if (ValueOf(ctx, spin - 1, &lo, &hi))
        DlgSetNumber(ctx, dlg, spin - 1, DlgReadInt(dlg, spin - 1) - delta);
}

// Call this with the dialog open and no search running: ToggleAutoStitch destroys the dialog only
// in that state. In any other it would open a dialog or merely ask for a stop.
void CloseDialog(EditorContext *ctx) {
    RefreshPanorama(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    ToggleAutoStitch(ctx);
}

// Runs a command to its end, then carries out a close that was asked for meanwhile. Messages are
// handled while the command works, so a button press can arrive here again before the first call
// has returned; the running flag turns it away.
void RunCommand(EditorContext *ctx, void (*command)(EditorContext *)) {
    if (ctx->stitch.running) return;
    command(ctx);
    // The window may have been destroyed while the command let messages run, so the handle is
    // tested again here and before closing. The bar goes to full after a stopped command as well.
    if (ctx->hDlgStitch) plat_progress_set(ctx->hDlgStitch, CTL_STITCH_PROGRESS, 100);
    if (ctx->stitch.closing) {
        // The request is cleared before the dialog closes, so it cannot carry over to the next
        // command.
        ctx->stitch.closing = 0;
        if (ctx->hDlgStitch) CloseDialog(ctx);
    }
}

} // namespace

void ApplyAutoStitch(EditorContext *ctx, int control) {
    if (!ctx->hDlgStitch) return;
    switch (control) {
    case CTL_OK:
    case CTL_CANCEL:
    case CTL_CLOSE:
        // The command is still on the call stack below this call, so the dialog is not destroyed
        // here. Both flags are set instead: stop ends the search at its next candidate, and
        // closing tells RunCommand to close once the command has returned.
        if (ctx->stitch.running) {
            ctx->stitch.stop = 1;
            ctx->stitch.closing = 1;
        } else {
            CloseDialog(ctx);
        }
        return;
    case CTL_STITCH_ALIGN:
        RunCommand(ctx, AlignImage);
        return;
    case CTL_STITCH_ALIGN_ALL:
        RunCommand(ctx, AlignAll);
        return;
    case CTL_STITCH_ALIGN_ENDS:
        RunCommand(ctx, AlignEnds);
        return;
    default: {
        int lo = 0, hi = 0;
        // Controls without a value give null and are ignored. For a box, lo and hi come from the
        // same call, so the limits belong to the image whose value is written.
        if (int32_t *value = ValueOf(ctx, control, &lo, &hi))
            *value = DlgReadIntIn(ctx, ctx->hDlgStitch, control, lo, hi);
        return;
    }
    }
}

void FillAutoStitchDialog(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgStitch;
    if (!dlg || ctx->nImages < 1) return;
    DlgFillBegin(ctx);
    const int index = ctx->stitch.current = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    const ImageEntry *e = &ctx->images[index];
    const StitchImage &t = ctx->stitch.table[index];
    char text[64];
    DlgShowNumber(ctx, dlg, CTL_STITCH_IMAGE, index);
    // A negative difference prints as asterisks, which keeps it apart from a true 0.00.
    if (t.difference < 0)
        snprintf(text, sizeof text, "***");
    else
        snprintf(text, sizeof text, "%8.2f", t.difference);
    DlgShowText(ctx, dlg, CTL_STITCH_DIFF, text);
    DlgShowText(ctx, dlg, CTL_STITCH_NAME, e->fileNameColor ? e->fileNameColor : "");
    DlgShowText(ctx, dlg, CTL_STITCH_TYPE, ElementTypeName(e->type, true));
    // For a top or bottom the first pattern box carries the rotation range instead of a width, but
    // it still edits patternWidth, so that one field has two meanings depending on the entry's
    // type.
    DlgShowText(ctx, dlg, CTL_STITCH_WIDTH_LABEL,
                e->type == ELEM_SIDE ? "Pattern Match Width"
                                     : (IsCap(e->type) ? "Rotation Angle Range" : ""));
    DlgShowText(ctx, dlg, CTL_STITCH_HEIGHT_LABEL,
                e->type == ELEM_SIDE ? "Pattern Match Height" : "");
    DlgShowNumber(ctx, dlg, CTL_STITCH_VRANGE, ClampInt(t.vRange, 0, kRangeMax));
    DlgShowNumber(ctx, dlg, CTL_STITCH_HRANGE, ClampInt(t.hRange, 0, kRangeMax));
    // The boxes show the pattern size a search would use, not the stored one: a stored value below
    // 1 appears as the default, and one above the usable size appears capped.
    const StitchPattern p = StitchPatternOf(ctx, index);
    DlgShowNumber(ctx, dlg, CTL_STITCH_PATTERN_WIDTH, p.width);
    DlgShowNumber(ctx, dlg, CTL_STITCH_PATTERN_HEIGHT, p.height);
    DlgShowNumber(ctx, dlg, CTL_STITCH_CYCLES, ClampInt(ctx->stitch.maxCycles, 0, kRangeMax));
    DlgFillEnd(ctx);
}

void ToggleAutoStitch(EditorContext *ctx) {
    if (ctx->hDlgStitch) {
        // The menu command acts like Close during a search: it leaves the window alone and lets
        // RunCommand close it afterwards.
        if (ctx->stitch.running) {
            ctx->stitch.stop = 1;
            ctx->stitch.closing = 1;
        } else {
            DlgDestroy(ctx, &ctx->hDlgStitch);
        }
        return;
    }
    if (!ctx->docLoaded && ctx->nImages < 1) return;
    PlatWindow *dlg = DlgCreate(ctx, &ctx->hDlgStitch, DLG_AUTOSTITCH, AutoStitchDialogProc, 0);
    if (!dlg) return;
    plat_updown_set_pos(dlg, CTL_STITCH_IMAGE_SPIN, 0);
    for (int box : {CTL_STITCH_VRANGE, CTL_STITCH_HRANGE, CTL_STITCH_PATTERN_WIDTH,
                    CTL_STITCH_PATTERN_HEIGHT, CTL_STITCH_CYCLES})
        plat_updown_set_pos(dlg, box + 1, 0); // each box's spin follows it
    for (int i = 0; i < ctx->nImages; ++i) {
        ImageEntry *e = &ctx->images[i];
        if (e->type == ELEM_SIDE && e->elevationOffset != 0 && e->pWorkImage)
            SvrImageFree(e->pWorkImage);
    }
    ctx->stitch.current = ctx->curImage;
    SkipSprites(ctx);
    // Opening the dialog starts from fresh search values, and the table must be reset before the
    // fill below reads it.
    InitStitchTable(ctx);
    FillAutoStitchDialog(ctx);
}

intptr_t AutoStitchDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                              intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (message == PLAT_MSG_INITDIALOG) return 1;
    if (!ctx) return 0;
    // Destruction is handled before the handle comparison below, so it reaches DlgDestroyed
    // whatever hDlgStitch holds at that moment.
    if (message == PLAT_MSG_DESTROY) {
        DlgDestroyed(ctx, dialog, &ctx->hDlgStitch);
        return 0;
    }
    // Messages of a window that is not the registered dialog are dropped, so they cannot change
    // the stitch state.
    if (dialog != ctx->hDlgStitch) return 0;
    int control = 0, delta = 0;
    if (DlgSpinNotice(message, lparam, &control, &delta)) {
        Spin(ctx, control, delta);
        return 1;
    }
    if (DlgCommand(ctx, dialog, message, wparam, &control)) ApplyAutoStitch(ctx, control);
    return message == PLAT_MSG_COMMAND ? 1 : 0;
}
