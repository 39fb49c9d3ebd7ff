// The pending list of typed changes: one pair per box, the pause, and changes of a dialog that
// was closed before the pause ended.
#include "dialog_fixture.h"
#include "dialogs/element_dialogs.h"
#include "dialogs/small_dialogs.h"

namespace {

using Framework = DialogTest;

TEST_F(Framework, AChangeOfAClosedDialogReachesNoDialog) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    ctx->propCropTopAll = 0;
    ToggleEditSides(ctx);
    ToggleResolution(ctx);
    Retype(ctx->hDlgSides, CTL_CROP_TOP, "9");
    Retype(ctx->hDlgResolution, CTL_RESOLUTION, "150");
    ASSERT_EQ(ctx->dialogs.nPending, 2);
    ToggleEditSides(ctx); // closed before the pause ends
    EXPECT_EQ(ctx->dialogs.nPending, 1);
    // The same dialog opened again is a new window: the old change is not its own.
    ToggleEditSides(ctx);
    Run(DIALOG_PAUSE_MS + 100);
    EXPECT_EQ(ctx->images[0].cropTop, 0);
    EXPECT_EQ(ctx->dialogs.resolutionShown, 150);
    EXPECT_EQ(ctx->resolutionChange, 0); // typed only; Apply stores it
    plat_test_click(ctx->hDlgResolution, CTL_APPLY);
    Pump();
    EXPECT_EQ(ctx->resolutionChange, 50);
}

TEST_F(Framework, TheIdleCheckAppliesInOrderAfterThePause) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    ToggleEditSides(ctx);
    PlatWindow *dlg = ctx->hDlgSides;
    Retype(dlg, CTL_SKEW, "4");
    Retype(dlg, CTL_VSHIFT, "6");
    plat_test_advance_clock(DIALOG_PAUSE_MS); // exactly one second: not yet
    EXPECT_EQ(DlgIdleCheck(ctx), 0);
    plat_test_advance_clock(1);
    EXPECT_EQ(DlgIdleCheck(ctx), 1);
    EXPECT_EQ(ctx->images[0].skew, 4);
    EXPECT_EQ(ctx->images[0].vShift, 6);
    EXPECT_EQ(DlgIdleCheck(ctx), 0);
}

TEST_F(Framework, AFullListDropsTheNewChange) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    ToggleEditSides(ctx);
    PlatWindow *dlg = ctx->hDlgSides;
    for (int i = 0; i < DIALOG_PENDING_MAX - 1; i++)
        EXPECT_EQ(DlgChangeNotify(ctx, dlg, 5000 + i), 0);
    EXPECT_EQ(DlgChangeNotify(ctx, dlg, CTL_SKEW), 1);
    EXPECT_EQ(DlgChangeNotify(ctx, dlg, 5000), 0); // already listed
    EXPECT_EQ(ctx->dialogs.nPending, DIALOG_PENDING_MAX - 1);
}

} // namespace
