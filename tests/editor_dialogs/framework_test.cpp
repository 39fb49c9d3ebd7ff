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
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    Open(CMD_RESOLUTION, &EditorContext::hDlgResolution);
    Retype(ctx->hDlgSides, CTL_CROP_TOP, "9");
    Retype(ctx->hDlgResolution, CTL_RESOLUTION, "150");
    ASSERT_EQ(ctx->dialogs.nPending, 2);
    Choose(CMD_EDIT_SIDES); // closed before the pause ends
    EXPECT_EQ(ctx->hDlgSides, nullptr);
    EXPECT_FALSE(Checked(CMD_EDIT_SIDES));
    EXPECT_EQ(ctx->dialogs.nPending, 1);
    // The same dialog opened again is a new window: the old change is not its own.
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    RunFor(DIALOG_PAUSE_MS + 100);
    EXPECT_EQ(ctx->images[0].cropTop, 0);
    EXPECT_EQ(ctx->dialogs.resolutionShown, 150);
    EXPECT_EQ(ctx->resolutionChange, 0); // typed only; Apply stores it
    Click(ctx->hDlgResolution, CTL_APPLY);
    EXPECT_EQ(ctx->resolutionChange, 50);
}

TEST_F(Framework, TheIdleCheckAppliesInOrderAfterThePause) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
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

TEST_F(Framework, AButtonFirstAppliesWhatWasTypedForTheShownEntry) {
    for (int i = 0; i < 2; i++) AddEntry(ELEM_SIDE, 200, 100, 100);
    ctx->propSkewAll = 0;
    PlatWindow *dlg = Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    EXPECT_TRUE(Checked(CMD_EDIT_SIDES));
    Retype(dlg, CTL_SKEW, "4");
    Click(dlg, CTL_NEXT); // before the pause: the 4 belongs to the first side
    EXPECT_EQ(ctx->images[0].skew, 4);
    EXPECT_EQ(ctx->images[1].skew, 0);
    EXPECT_EQ(ctx->curSide, 1);
    // Enter presses the default button, Apply, which rebuilds with the typed value.
    Retype(dlg, CTL_SKEW, "9");
    ctx->needsRebuild = 0;
    plat_test_key(dlg, PLAT_KEY_ENTER, 1, '\r');
    plat_test_key(dlg, PLAT_KEY_ENTER, 0, '\r');
    Pump();
    EXPECT_EQ(ctx->images[1].skew, 9);
    EXPECT_EQ(ctx->dialogs.nPending, 0);
    EXPECT_EQ(Text(dlg, CTL_SKEW), "9");
    // Escape closes.
    plat_test_key(dlg, PLAT_KEY_ESCAPE, 1, 27);
    plat_test_key(dlg, PLAT_KEY_ESCAPE, 0, 27);
    Pump();
    EXPECT_EQ(ctx->hDlgSides, nullptr);
}

TEST_F(Framework, AFullListDropsTheNewChange) {
    AddEntry(ELEM_SIDE, 200, 100, 100);
    Open(CMD_EDIT_SIDES, &EditorContext::hDlgSides);
    PlatWindow *dlg = ctx->hDlgSides;
    for (int i = 0; i < DIALOG_PENDING_MAX - 1; i++)
        EXPECT_EQ(DlgChangeNotify(ctx, dlg, 5000 + i), 0);
    EXPECT_EQ(DlgChangeNotify(ctx, dlg, CTL_SKEW), 1);
    EXPECT_EQ(DlgChangeNotify(ctx, dlg, 5000), 0); // already listed
    EXPECT_EQ(ctx->dialogs.nPending, DIALOG_PENDING_MAX - 1);
}

} // namespace
