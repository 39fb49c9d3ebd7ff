// The AutoStitch and Balance Exposures dialogs driven as a user drives them on the headless
// backend: typed values, clicks, Close during a run.
#include <gtest/gtest.h>

#include "compose/autostitch_dialog.h"
#include "compose/balance_dialog.h"
#include "compose/rebuild.h"
#include "compose/autostitch.h"
#include "dialogs/dialog_framework.h"
#include "dialogs/element_dialogs.h"
#include "dialog_fixture.h"
#include "tsvplat_test.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Each test starts on a reset backend with the dialog templates registered. TearDown releases the
// document before the second reset, while the backend still knows its windows, so a test may
// return with dialogs open.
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
        // Handling a message may post another, so the queue is polled until it reports none.
        while (plat_message_pump() > 0) {
        }
    }
    static std::string Text(PlatWindow *dlg, int id) {
        char text[64];
        plat_dialog_text(dlg, id, text, sizeof text);
        return text;
    }
    // Types into a box and waits out the pause after which typed values apply.
    static void Type(PlatWindow *dlg, int id, const char *text) {
        // The box is emptied first, or the typed characters would be added to the value already
        // shown.
        plat_dialog_set_text(dlg, id, "");
        plat_test_type(dlg, id, text);
        plat_test_run_for(DIALOG_PAUSE_MS + 50);
        Pump();
    }
};

// Horizontal shift, vertical shift, skew and brightness of four sides. Each shift is at most 3
// pixels, within reach of one search with a range of 11, which tries 5 either way.
const std::vector<SideTruth> kShifted = {{}, {3, -2, 0, 1}, {-2, 3, 0, 1}, {1, 1, 0, 1}};

} // namespace

TEST_F(ComposeDialogs, AutoStitchKeepsTypedValuesInsideTheirLimits) {
    EditorContext *ctx = ProcessDocument(kShifted);
    ToggleAutoStitch(ctx);
    PlatWindow *dlg = ctx->hDlgStitch;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg, CTL_STITCH_DIFF), "***");
    EXPECT_EQ(Text(dlg, CTL_STITCH_TYPE), "Side");
    EXPECT_EQ(Text(dlg, CTL_STITCH_WIDTH_LABEL), "Pattern Match Width");
    EXPECT_EQ(Text(dlg, CTL_STITCH_PATTERN_HEIGHT), "50"); // a third of the height
    EXPECT_EQ(Text(dlg, CTL_STITCH_PATTERN_WIDTH), "25");  // half the pattern height
    struct Case {
        int id;
        const char *typed, *shown;
    };
    // The cases share one dialog and run in order, so the last one for each box decides what is
    // checked below: 12 for the vertical range, 64 for the horizontal, 1 cycle, 150 rows. The
    // pattern limits 200 and 150 are the size of the scene's pictures.
    const Case cases[] = {
        {CTL_STITCH_VRANGE, "70", "64"},           {CTL_STITCH_VRANGE, "0", "1"},
        {CTL_STITCH_VRANGE, "12", "12"},           {CTL_STITCH_HRANGE, "65", "64"},
        {CTL_STITCH_CYCLES, "100", "64"},          {CTL_STITCH_CYCLES, "-3", "1"},
        {CTL_STITCH_PATTERN_WIDTH, "1000", "200"}, {CTL_STITCH_PATTERN_HEIGHT, "0", "1"},
        {CTL_STITCH_PATTERN_HEIGHT, "500", "150"},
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
    Type(dlg, CTL_STITCH_CYCLES, "8");
    plat_test_click(dlg, CTL_STITCH_ALIGN_ALL);
    Pump();
    EXPECT_EQ(plat_progress_pos(dlg, CTL_STITCH_PROGRESS), 100);
    // Side 0 has no shift of its own, so the shifts found for the others equal their true ones.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(ctx->images[i].hShift, kShifted[(size_t)i].hShift) << i;
        EXPECT_EQ(ctx->images[i].vShift, kShifted[(size_t)i].vShift) << i;
    }
    EXPECT_NE(Text(dlg, CTL_STITCH_DIFF), "***");
}

TEST_F(ComposeDialogs, CloseStopsAlignAllAndLeavesTheDocumentAsItWas) {
    EditorContext *ctx = ProcessDocument(kShifted);
    ASSERT_EQ(RebuildPanorama(ctx), 0);
    ctx->needsRebuild = 0; // as the paint leaves it
    const int depth = ctx->undoStack.depth;
    ToggleAutoStitch(ctx);
    PlatWindow *dlg = ctx->hDlgStitch;
    Type(dlg, CTL_STITCH_CYCLES, "8");
    // There is no Pump between the click and the close: the run would otherwise finish first, as
    // in the test above, and leave nothing to stop.
    plat_test_click(dlg, CTL_STITCH_ALIGN_ALL);
    plat_test_close(dlg); // arrives while the first candidate is scored
    Pump();
    EXPECT_EQ(ctx->hDlgStitch, nullptr);
    EXPECT_EQ(ctx->stitch.running, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->images[i].hShift, 0);
    // A stopped run leaves no undo step, whereas a finished Align All adds one.
    EXPECT_EQ(ctx->undoStack.depth, depth);
}

TEST_F(ComposeDialogs, BalanceShowsAndClampsTheExposureChange) {
    EditorContext *ctx = ProcessDocument({{}, {0, 0, 0, 1.2}, {}});
    ASSERT_EQ(RebuildPanorama(ctx), 0);
    // The box shows the change in brightness, (1 / exposure - 1) * 100, so an exposure of 0.5
    // reads 100.00. Backwards, the limit of -95 gives 1 / 0.05 = 20 and the limit of 1000 gives 1
    // / 11.
    ctx->images[0].exposure = 0.5f;
    ToggleBalance(ctx);
    PlatWindow *dlg = ctx->hDlgBalance;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg, CTL_BALANCE_TYPE), "side");
    EXPECT_EQ(Text(dlg, CTL_BALANCE_EXPOSURE), "100.00");
    Type(dlg, CTL_BALANCE_EXPOSURE, "-99");
    EXPECT_EQ(Text(dlg, CTL_BALANCE_EXPOSURE), "-95.00");
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 20);
    Type(dlg, CTL_BALANCE_EXPOSURE, "2000");
    EXPECT_EQ(Text(dlg, CTL_BALANCE_EXPOSURE), "1000.00");
    EXPECT_FLOAT_EQ(ctx->images[0].exposure, 1.0f / 11);
    plat_test_click(dlg, CTL_BALANCE_RESET_ALL);
    Pump();
    // The text is padded to six characters, hence the two leading spaces.
    EXPECT_EQ(Text(dlg, CTL_BALANCE_EXPOSURE), "  0.00");
    plat_test_updown(dlg, CTL_BALANCE_IMAGE_SPIN, 0); // Next
    Pump();
    EXPECT_EQ(Text(dlg, CTL_BALANCE_IMAGE), "1");
    plat_test_click(dlg, CTL_BALANCE_BALANCE);
    Pump();
    // Image 1 was made 1.2 times as bright and exposure divides brightness, so 1.2 evens it out,
    // to within one percent. Image 2 was not selected and must keep its exposure.
    EXPECT_NEAR(ctx->images[1].exposure, 1.2, 0.012);
    EXPECT_FLOAT_EQ(ctx->images[2].exposure, 1);
    plat_test_click(dlg, PLAT_ID_OK);
    Pump();
    EXPECT_EQ(ctx->hDlgBalance, nullptr);
}

namespace {

// A composed scene with Edit Sides open on `side`.
EditorContext *SidesDialogOn(const std::vector<SideTruth> &truths, int side) {
    EditorContext *ctx = ProcessDocument(truths);
    EXPECT_EQ(RebuildPanorama(ctx), 0);
    ToggleEditSides(ctx);
    // Setting curSide alone does not change the boxes, so they are filled again for the chosen
    // side.
    ctx->curSide = side;
    FillEditSides(ctx);
    return ctx;
}

} // namespace

// The element dialogs show what a search or Apply changed without waiting for a repaint.
TEST_F(ComposeDialogs, OpenElementDialogsShowTheValuesSearchesChanged) {
    {
        SCOPED_TRACE("a moving step refills Edit Sides");
        EditorContext *ctx = SidesDialogOn(kShifted, 1);
        InitStitchTable(ctx);
        const StitchPattern p = StitchPatternOf(ctx, 1);
        // Nothing is pumped or painted afterwards: the boxes must already hold the new values when
        // MatchSide returns.
        MatchSide(ctx, 1, 11, 11, p.width, p.height);
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_HSHIFT), "3");
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_VSHIFT), "-2");
        ReleaseProcessDocument();
    }
    {
        SCOPED_TRACE("Align All selects each side and ends on the dialog's own");
        EditorContext *ctx = SidesDialogOn(kShifted, 2);
        // The image selection starts away from the dialog's side, which lets the checks below tell
        // the two apart: curSide returns to 2 while curImage stays at 3.
        ctx->curImage = 0;
        ToggleAutoStitch(ctx);
        ctx->stitch.maxCycles = 10;
        ApplyAutoStitch(ctx, CTL_STITCH_ALIGN_ALL);
        EXPECT_EQ(ctx->curSide, 2);
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_HSHIFT), "-2");
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_VSHIFT), "3");
        EXPECT_EQ(ctx->curImage, 3); // the last side visited stays selected
        ReleaseProcessDocument();
    }
    {
        SCOPED_TRACE("Align Ends shows the spread clips and reselects the image");
        EditorContext *ctx = SidesDialogOn({{4, 0, 0, 1}, {}, {}, {}}, 2);
        ASSERT_EQ(Text(ctx->hDlgSides, CTL_CLIPPED_WIDTH), "140");
        ctx->curImage = 2;
        ToggleAutoStitch(ctx);
        // Side 0 is matched against the last side and carries the misfit of 4 columns that the
        // clips take up.
        ctx->stitch.current = 0;
        ApplyAutoStitch(ctx, CTL_STITCH_ALIGN_ENDS);
        // With the clip still at 30 the comparison below would pass on the old text, 200 - 2 * 30
        // = 140; a clip of 31 has to read 138.
        ASSERT_NE(ctx->images[2].clipX, 30);
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_CLIPPED_WIDTH),
                  std::to_string(200 - 2 * ctx->images[2].clipX));
        EXPECT_EQ(ctx->curSide, 2);
        EXPECT_EQ(ctx->curImage, 2);
        ReleaseProcessDocument();
    }
    {
        SCOPED_TRACE("a moving cap step refills Edit Top");
        EditorContext *ctx = ProcessDocument({{}, {}, {}, {}});
        ImageEntry *top = AddEntry(ctx, ELEM_TOP, MakePicture(360, 360, [](int, int) {
                                       return std::array<uint8_t, 4>{128, 128, 128, 0};
                                   }));
        ASSERT_EQ(RebuildPanorama(ctx), 0);
        PhotographTop(ctx, top, {3, -2, 0});
        ToggleEditTop(ctx);
        ASSERT_NE(ctx->hDlgTop, nullptr);
        // Checked before the search, so that the 3 and -2 below can only come from the refill
        // during MatchCap.
        ASSERT_EQ(Text(ctx->hDlgTop, CTL_HSHIFT), "0");
        MatchCap(ctx, top, 11, 11, 360, 3);
        EXPECT_EQ(top->hShift, 3);
        EXPECT_EQ(Text(ctx->hDlgTop, CTL_HSHIFT), "3");
        EXPECT_EQ(Text(ctx->hDlgTop, CTL_VSHIFT), "-2");
        ReleaseProcessDocument();
    }
    {
        SCOPED_TRACE("Apply in Balance Exposures refills the element dialogs");
        EditorContext *ctx = SidesDialogOn(kShifted, 1);
        // The shift is changed behind the dialog's back, so its box keeps the old value until
        // Apply refills it. TearDown releases this last document.
        ctx->images[1].hShift = 7;
        ToggleBalance(ctx);
        ApplyBalance(ctx, CTL_APPLY);
        EXPECT_EQ(Text(ctx->hDlgSides, CTL_HSHIFT), "7");
    }
}
