// Commands that arrive while an AutoStitch search runs inside TsvEdit's own loop: each is
// posted before the search starts, so the search's first message pump delivers it.
#include "editor_fixture.h"

#include "app/commands.h"
#include "app/dialog_templates.h"
#include "app/resources.h"
#include "compose/autostitch_dialog.h"
#include "scene_fixture.h"

namespace {

// Sides whose truths an unstopped Align All would find: a stopped one leaves the last at 0.
const std::vector<SideTruth> kTruths = {{}, {3, -2, 0, 1}, {5, 1, 0, 1}, {1, 4, 0, 1}};

class SearchGuardTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(Start());
        FillScene(ctx(), kTruths);
        ShowDocument(ctx());
        Pump();
        ASSERT_TRUE(Choose(CMD_AUTOSTITCH));
        ASSERT_NE(ctx()->hDlgStitch, nullptr);
        ctx()->stitch.maxCycles = 10;
    }

    // Runs Align All as its button does, with `post` queued before it; true when the search
    // ended early, leaving the document as it was but for the alignments it completed.
    bool AlignAllWith(const std::function<void()> &post) {
        post();
        ApplyAutoStitch(ctx(), CTL_STITCH_ALIGN_ALL);
        EXPECT_EQ(ctx()->stitch.running, 0);
        EXPECT_EQ(ctx()->nImages, 4);
        for (int i = 0; i < ctx()->nImages; ++i) EXPECT_NE(ctx()->images[i].pImage, nullptr);
        return ctx()->images[3].hShift != kTruths[3].hShift;
    }

    void PostCommand(PlatWindow *window, int command) {
        plat_message_post(window, PLAT_MSG_COMMAND, (uintptr_t)command, 0);
    }
};

TEST_F(SearchGuardTest, DocumentCommandsWaitForTheStoppedSearchAndThenRun) {
    struct Case {
        const char *name;
        int command;
    };
    // New stands for Open and the recent files, which start with it; Undo rewrites the table.
    for (const Case &c : {Case{"Undo", CMD_UNDO}, Case{"New", CMD_NEW}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(AlignAllWith([&] { PostCommand(main(), c.command); }));
        ASSERT_TRUE(running);
        plat_test_push_answer(PLAT_ID_NO); // Save the changes? No
        Pump();
        if (c.command == CMD_NEW) {
            EXPECT_EQ(ctx()->nImages, 0);
            EXPECT_EQ(ctx()->docLoaded, 0);
            EXPECT_EQ(ctx()->hDlgStitch, nullptr);
            return;
        }
        // Undo went back before the alignment the stopped command completed.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx()->images[i].hShift, 0) << i;
    }
}

TEST_F(SearchGuardTest, ClosingStopsTheSearchAndThenCloses) {
    struct Case {
        const char *name;
        std::function<void(PlatWindow *)> close;
    };
    const Case cases[] = {
        {"close button", [](PlatWindow *w) { plat_test_close(w); }},
        {"Escape", [](PlatWindow *w) { plat_test_key(w, PLAT_KEY_ESCAPE, 1, 27); }},
        {"Q", [](PlatWindow *w) { plat_test_key(w, 'Q', 1, 'q'); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!running) {
            TearDown();
            SetUp();
        }
        EXPECT_TRUE(AlignAllWith([&] { c.close(main()); }));
        ASSERT_TRUE(running); // closes only once the search has ended
        plat_test_push_answer(PLAT_ID_NO);
        Pump();
        EXPECT_FALSE(running);
    }
}

TEST_F(SearchGuardTest, DeletingASideWaitsForTheSearch) {
    ASSERT_TRUE(Choose(CMD_EDIT_SIDES));
    ctx()->curSide = 2;
    plat_window_invalidate(ctx()->hDlgSides, nullptr);
    Pump();
    PlatWindow *sides = ctx()->hDlgSides;
    ASSERT_NE(sides, nullptr);
    EXPECT_TRUE(AlignAllWith([&] { plat_test_click(sides, CTL_DELETE); }));
    Pump();
    ASSERT_EQ(ctx()->nImages, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ctx()->images[i].type, ELEM_SIDE);
        EXPECT_NE(ctx()->images[i].pImage, nullptr);
    }
    // The search can run again on the smaller table.
    ApplyAutoStitch(ctx(), CTL_STITCH_ALIGN_ALL);
    EXPECT_EQ(ctx()->stitch.running, 0);
}

TEST_F(SearchGuardTest, BalanceAllWaitsForTheSearch) {
    ASSERT_TRUE(Choose(CMD_BALANCE));
    PlatWindow *balance = ctx()->hDlgBalance;
    ASSERT_NE(balance, nullptr);
    ctx()->images[2].exposure = 5;
    EXPECT_TRUE(AlignAllWith([&] { plat_test_click(balance, CTL_BALANCE_BALANCE_ALL); }));
    EXPECT_EQ(ctx()->images[2].exposure, 5); // not yet balanced
    Pump();
    EXPECT_NEAR(ctx()->images[2].exposure, 1, 0.1); // balanced: the sides are equally bright
}

} // namespace
