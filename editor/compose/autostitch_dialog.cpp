/* The AutoStitch dialog: the per-image search values, the Align commands and their progress.
 *
 * Typed values are applied as they change and clamped into their limits, the clamped value
 * written back. While a command runs, the dialog's own buttons are ignored and Close or
 * Escape asks the command to stop; the dialog then closes when it has. */
#include "compose/autostitch_dialog.h"

#include "app/main_window.h"
#include "compose/autostitch.h"
#include "compose/compose_dialogs.h"
#include "compose/picture.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>

namespace {

constexpr int kRangeMax = 64;

bool IsCap(int type) {
    return type == ELEM_TOP || type == ELEM_BOTTOM;
}

/* Writes a box only when its text differs, so that filling does not disturb typing. */
void SetText(PlatWindow *dlg, int id, const char *text) {
    char now[64];
    plat_dialog_text(dlg, id, now, sizeof now);
    if (strcmp(now, text) != 0) plat_dialog_set_text(dlg, id, text);
}

void SetInt(PlatWindow *dlg, int id, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetText(dlg, id, text);
}

/* Steps the current image by `step` with wrap-around, passing over sprites. */
void StepImage(EditorContext *ctx, int step) {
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
    ctx->stitch.current = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    if (ctx->images[ctx->stitch.current].type == ELEM_SPRITE) StepImage(ctx, 1);
}

/* Reads a typed value and keeps it within lo .. hi, writing the clamped value back. */
int ApplyValue(EditorContext *ctx, int id, int lo, int hi, int *value) {
    PlatWindow *dlg = ctx->hDlgStitch;
    int ok = 0;
    const int typed = plat_dialog_int(dlg, id, &ok);
    if (!ok) return 0;
    const int clamped = typed < lo ? lo : (typed > hi ? hi : typed);
    *value = clamped;
    if (clamped != typed) {
        ctx->stitch.filling = 1;
        SetInt(dlg, id, clamped);
        ctx->stitch.filling = 0;
    }
    return 1;
}

void ApplyControl(EditorContext *ctx, int id) {
    if (ctx->nImages < 1) return;
    const int index = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    StitchImage &t = ctx->stitch.table[index];
    const StitchPattern p = StitchPatternOf(ctx, index);
    switch (id) {
    case kStitchVRange:
        ApplyValue(ctx, id, 1, kRangeMax, &t.vRange);
        break;
    case kStitchHRange:
        ApplyValue(ctx, id, 1, kRangeMax, &t.hRange);
        break;
    case kStitchCycles:
        ApplyValue(ctx, id, 1, kRangeMax, &ctx->stitch.maxCycles);
        break;
    case kStitchPatternWidth:
        ApplyValue(ctx, id, 1, p.usableWidth, &t.patternWidth);
        break;
    case kStitchPatternHeight:
        ApplyValue(ctx, id, 1, p.usableHeight, &t.patternHeight);
        break;
    default:
        break;
    }
}

void CloseDialog(EditorContext *ctx) {
    RefreshPanorama(ctx);
    if (ctx->hMain) plat_window_invalidate(ctx->hMain, nullptr);
    ToggleAutoStitch(ctx);
}

void RunCommand(EditorContext *ctx, void (*command)(EditorContext *)) {
    if (ctx->stitch.running) return;
    command(ctx);
    if (ctx->hDlgStitch) plat_progress_set(ctx->hDlgStitch, kStitchProgressBar, 100);
    if (ctx->stitch.closing) {
        ctx->stitch.closing = 0;
        if (ctx->hDlgStitch) CloseDialog(ctx);
    }
}

void OnCommand(EditorContext *ctx, int id, int code) {
    switch (id) {
    case PLAT_ID_OK:
    case PLAT_ID_CANCEL:
        if (ctx->stitch.running) {
            ctx->stitch.stop = 1;
            ctx->stitch.closing = 1;
        } else {
            CloseDialog(ctx);
        }
        break;
    case kStitchAlign:
        RunCommand(ctx, AlignImage);
        break;
    case kStitchAlignAll:
        RunCommand(ctx, AlignAll);
        break;
    case kStitchAlignEnds:
        RunCommand(ctx, AlignEnds);
        break;
    default:
        if (code == PLAT_EN_CHANGE && !ctx->stitch.filling) ApplyControl(ctx, id);
        break;
    }
}

} // namespace

void FillAutoStitchDialog(EditorContext *ctx) {
    PlatWindow *dlg = ctx->hDlgStitch;
    if (!dlg || ctx->nImages < 1) return;
    ctx->stitch.filling = 1;
    const int index = ctx->stitch.current = ClampInt(ctx->stitch.current, 0, ctx->nImages - 1);
    const ImageEntry *e = &ctx->images[index];
    const StitchImage &t = ctx->stitch.table[index];
    char text[64];
    SetInt(dlg, kStitchImage, index);
    if (t.difference < 0)
        snprintf(text, sizeof text, "***");
    else
        snprintf(text, sizeof text, "%8.2f", t.difference);
    SetText(dlg, kStitchDiff, text);
    SetText(dlg, kStitchName, e->fileNameColor ? e->fileNameColor : "");
    SetText(dlg, kStitchType, ElementTypeName(e->type, true));
    SetText(dlg, kStitchPatternWidthLabel,
            e->type == ELEM_SIDE ? "Pattern Match Width"
                                 : (IsCap(e->type) ? "Rotation Angle Range" : ""));
    SetText(dlg, kStitchPatternHeightLabel, e->type == ELEM_SIDE ? "Pattern Match Height" : "");
    SetInt(dlg, kStitchVRange, ClampInt(t.vRange, 0, kRangeMax));
    SetInt(dlg, kStitchHRange, ClampInt(t.hRange, 0, kRangeMax));
    const StitchPattern p = StitchPatternOf(ctx, index);
    SetInt(dlg, kStitchPatternWidth, p.width);
    SetInt(dlg, kStitchPatternHeight, p.height);
    SetInt(dlg, kStitchCycles, ClampInt(ctx->stitch.maxCycles, 0, kRangeMax));
    ctx->stitch.filling = 0;
}

void ToggleAutoStitch(EditorContext *ctx) {
    if (ctx->hDlgStitch && ctx->stitch.running) {
        ctx->stitch.stop = 1;
        ctx->stitch.closing = 1;
        return;
    }
    ToggleComposeDialog(ctx, &ctx->hDlgStitch, kStitchDialog, AutoStitchDialogProc);
}

intptr_t AutoStitchDialogProc(PlatWindow *dialog, uint32_t message, uintptr_t wparam,
                              intptr_t lparam) {
    EditorContext *ctx = EditorGetContext();
    if (!ctx) return 0;
    switch (message) {
    case PLAT_MSG_INITDIALOG:
        ctx->hDlgStitch = dialog;
        for (int spin : {kStitchImageSpin, kStitchVRangeSpin, kStitchHRangeSpin,
                         kStitchPatternWidthSpin, kStitchPatternHeightSpin, kStitchCyclesSpin})
            plat_updown_set_pos(dialog, spin, 0);
        for (int i = 0; i < ctx->nImages; ++i) {
            ImageEntry *e = &ctx->images[i];
            if (e->type == ELEM_SIDE && e->elevationOffset != 0 && e->pWorkImage)
                SvrImageFree(e->pWorkImage);
        }
        ctx->stitch.current = ctx->curImage;
        SkipSprites(ctx);
        InitStitchTable(ctx);
        FillAutoStitchDialog(ctx);
        return 1;
    case PLAT_MSG_COMMAND:
        OnCommand(ctx, (int)(wparam & 0xFFFF), (int)((wparam >> 16) & 0xFFFF));
        return 1;
    case PLAT_MSG_NOTIFY: {
        const PlatNotice *n = (const PlatNotice *)lparam;
        if (!n || n->id != kStitchImageSpin || n->code != PLAT_UDN_DELTAPOS) return 0;
        if (!ctx->stitch.running) {
            StepImage(ctx, n->delta < 0 ? -1 : 1);
            FillAutoStitchDialog(ctx);
        }
        return 1;
    }
    default:
        return 0;
    }
}
