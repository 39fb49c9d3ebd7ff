// The AutoStitch and Balance Exposures dialogs driven as a user drives them on the headless
// backend: typed values, clicks, Close during a run.
#include <gtest/gtest.h>

#include "compose/autostitch_dialog.h"
#include "compose/balance_dialog.h"
#include "compose/rebuild.h"
#include "dialog_fixture.h"
#include "tsvplat_test.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

class ComposeDialogs : public testing::Test {
  protected:
    void SetUp() override {
        plat_test_reset();
        RegisterComposeDialogs();
    }
    void TearDown() override {
        ReleaseProcessDocument();
        plat_test_reset();
    }
    static void Pump() {
        while (plat_message_pump() > 0) {
        }
    }
    static std::string Text(PlatWindow *dlg, int id) {
        char text[64];
        plat_dialog_text(dlg, id, text, sizeof text);
        return text;
    }
    static void Type(PlatWindow *dlg, int id, const char *text) {
        plat_dialog_set_text(dlg, id, "");
        plat_test_type(dlg, id, text);
        Pump();
    }
};

const std::vector<SideTruth> kShifted = {{}, {3, -2, 0, 1}, {-2, 3, 0, 1}, {1, 1, 0, 1}};

} // namespace

TEST_F(ComposeDialogs, AutoStitchKeepsTypedValuesInsideTheirLimits) {
    EditorContext *ctx = ProcessDocument(kShifted);
    ToggleAutoStitch(ctx);
    PlatWindow *dlg = ctx->hDlgStitch;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg, kStitchDiff), "***");
    EXPECT_EQ(Text(dlg, kStitchType), "Side");
    EXPECT_EQ(Text(dlg, kStitchPatternWidthLabel), "Pattern Match Width");
    EXPECT_EQ(Text(dlg, kStitchPatternHeight), "50"); // a third of the height
    EXPECT_EQ(Text(dlg, kStitchPatternWidth), "25");  // half the pattern height
    struct Case {
        int id;
        const char *typed, *shown;
    };
    const Case cases[] = {
        {kStitchVRange, "70", "64"},          {kStitchVRange, "0", "1"},
        {kStitchVRange, "12", "12"},          {kStitchHRange, "65", "64"},
        {kStitchCycles, "100", "64"},         {kStitchCycles, "-3", "1"},
        {kStitchPatternWidth, "1000", "200"}, {kStitchPatternHeight, "0", "1"},
        {kStitchPatternHeight, "500", "150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Type(dlg, c.id, c.typed);
        EXPECT_EQ(Text(dlg, c.id), c.shown);
    }
    EXPECT_EQ(ctx->stitch.table[0].vRange, 12);
    EXPECT_EQ(ctx->stitch.table[0].hRange, 64);
    EXPECT_EQ(ctx->stitch.maxCycles, 1);
    EXPECT_EQ(ctx->stitch.table[0].patternHeight, 150);
}

TEST_F(ComposeDialogs, AlignAllRunsToTheEndOfTheProgressBar) {
    EditorContext *ctx = ProcessDocument(kShifted);
    ASSERT_EQ(RebuildPanorama(ctx), 0);
    ToggleAutoStitch(ctx);
    PlatWindow *dlg = ctx->hDlgStitch;
    Type(dlg, kStitchCycles, "8");
    plat_test_click(dlg, kStitchAlignAll);
    Pump();
    EXPECT_EQ(plat_progress_pos(dlg, kStitchProgressBar), 100);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(ctx->images[i].hShift, kShifted[(size_t)i].hShift) << i;
        EXPECT_EQ(ctx->images[i].vShift, kShifted[(size_t)i].vShift) << i;
    }
    EXPECT_NE(Text(dlg, kStitchDiff), "***");
}

TEST_F(ComposeDialogs, CloseStopsAlignAllAndLeavesTheDocumentAsItWas) {
    EditorContext *ctx = ProcessDocument(kShifted);
    ASSERT_EQ(RebuildPanorama(ctx), 0);
    ctx->needsRebuild = 0; // as the paint leaves it
    const int depth = ctx->undoStack.depth;
    ToggleAutoStitch(ctx);
    PlatWindow *dlg = ctx->hDlgStitch;
    Type(dlg, kStitchCycles, "8");
    plat_test_click(dlg, kStitchAlignAll);
    plat_test_close(dlg); // arrives while the first candidate is scored
    Pump();
    EXPECT_EQ(ctx->hDlgStitch, nullptr);
    EXPECT_EQ(ctx->stitch.running, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->images[i].hShift, 0);
    EXPECT_EQ(ctx->undoStack.depth, depth);
}

TEST_F(ComposeDialogs, BalanceShowsAndClampsTheExposureChange) {
    EditorContext *ctx = ProcessDocument({{}, {0, 0, 0, 1.2}, {}});
    ASSERT_EQ(RebuildPanorama(ctx), 0);
    ctx->images[0].exposure = 0.5f;
    ToggleBalance(ctx);
    PlatWindow *dlg = ctx->hDlgBalance;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg, kBalanceType), "side");
    EXPECT_EQ(Text(dlg, kBalanceChange), "100.00");
    Type(dlg, kBalanceChange, "-99");
    EXPECT_EQ(Text(dlg, kBalanceChange), "-95.00");
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 20);
    Type(dlg, kBalanceChange, "2000");
    EXPECT_EQ(Text(dlg, kBalanceChange), "1000.00");
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 1.0f / 11);
    plat_test_click(dlg, kBalanceReset);
    Pump();
    EXPECT_EQ(Text(dlg, kBalanceChange), "  0.00");
    plat_test_updown(dlg, kBalanceImageSpin, 0); // Next
    Pump();
    EXPECT_EQ(Text(dlg, kBalanceImage), "1");
    plat_test_click(dlg, kBalanceOne);
    Pump();
    EXPECT_NEAR(ctx->images[1].exposure, 1.2, 0.012);
    EXPECT_FLOAT_EQ(ctx->images[2].exposure, 1);
    plat_test_click(dlg, PLAT_ID_OK);
    Pump();
    EXPECT_EQ(ctx->hDlgBalance, nullptr);
}
