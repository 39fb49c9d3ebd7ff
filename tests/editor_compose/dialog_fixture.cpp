#include "dialog_fixture.h"

#include "app/resources.h"
#include "compose/autostitch_dialog.h"
#include "compose/balance_dialog.h"

#include <gtest/gtest.h>

namespace {

#define EDIT(id)                                                                                   \
    { PLAT_CTL_EDIT, id, "", 10, 10, 60, 20, 0 }
#define SPIN(id)                                                                                   \
    { PLAT_CTL_UPDOWN, id, "", 70, 10, 16, 20, 0 }
#define TEXT(id)                                                                                   \
    { PLAT_CTL_STATIC, id, "", 10, 40, 120, 20, 0 }
#define BUTTON(id, text)                                                                           \
    { PLAT_CTL_BUTTON, id, text, 10, 70, 80, 24, 0 }

const PlatControlTemplate kStitchControls[] = {
    EDIT(kStitchImage),
    SPIN(kStitchImageSpin),
    TEXT(kStitchType),
    TEXT(kStitchDiff),
    TEXT(kStitchName),
    EDIT(kStitchHRange),
    SPIN(kStitchHRangeSpin),
    EDIT(kStitchVRange),
    SPIN(kStitchVRangeSpin),
    EDIT(kStitchPatternWidth),
    SPIN(kStitchPatternWidthSpin),
    TEXT(kStitchPatternWidthLabel),
    EDIT(kStitchPatternHeight),
    SPIN(kStitchPatternHeightSpin),
    TEXT(kStitchPatternHeightLabel),
    EDIT(kStitchCycles),
    SPIN(kStitchCyclesSpin),
    BUTTON(PLAT_ID_OK, "OK"),
    BUTTON(kStitchAlign, "Align"),
    BUTTON(kStitchAlignEnds, "Align Ends"),
    BUTTON(kStitchAlignAll, "Align All"),
    {PLAT_CTL_PROGRESS, kStitchProgressBar, "", 10, 100, 200, 16, 0},
    TEXT(kStitchProgressLabel),
};

const PlatControlTemplate kBalanceControls[] = {
    EDIT(kBalanceImage),
    SPIN(kBalanceImageSpin),
    TEXT(kBalanceType),
    TEXT(kBalanceName),
    EDIT(kBalanceChange),
    SPIN(kBalanceChangeSpin),
    BUTTON(kBalanceOne, "Balance"),
    BUTTON(kBalanceAll, "Balance All"),
    BUTTON(kBalanceReset, "Reset All"),
    BUTTON(PLAT_ID_OK, "OK"),
    BUTTON(kBalanceApply, "Apply"),
};

const PlatDialogTemplate kDialogs[] = {
    {kStitchDialog, "AutoStitch", 300, 200, kStitchControls,
     (int32_t)(sizeof kStitchControls / sizeof kStitchControls[0])},
    {kBalanceDialog, "Balance Exposures", 300, 200, kBalanceControls,
     (int32_t)(sizeof kBalanceControls / sizeof kBalanceControls[0])},
};

} // namespace

void RegisterComposeDialogs() {
    static PlatResources resources;
    resources = *editor_resources();
    resources.dialogs = kDialogs;
    resources.dialog_count = 2;
    plat_module_register(editor_module(), &resources);
}

EditorContext *ProcessDocument(const std::vector<SideTruth> &truths) {
    EditorResetContext();
    EditorContext *ctx = EditorGetContext();
    EXPECT_EQ(SvrCreatePanorama(&ctx->hPanorama, 0), 0);
    FillScene(ctx, truths);
    ctx->docLoaded = 1;
    return ctx;
}

void ReleaseProcessDocument() {
    EditorContext *ctx = EditorGetContext();
    if (ctx->hDlgStitch) plat_window_destroy(ctx->hDlgStitch);
    if (ctx->hDlgBalance) plat_window_destroy(ctx->hDlgBalance);
    ctx->hDlgStitch = ctx->hDlgBalance = nullptr;
    if (ctx->hPanorama) SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    EditorResetContext();
}
