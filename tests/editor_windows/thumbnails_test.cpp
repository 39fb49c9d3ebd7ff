// The thumbnails window through the application loop: layout by kind, painting with the
// selection frame, swaps by dragging, sprite animation on timer 3138, scrolling.
#include "windows_fixture.h"

#include "windows/thumbnails.h"

class Thumbnails : public WindowsTest {
  protected:
    void Open() {
        ASSERT_EQ(ThumbnailsToggle(ctx), 0);
        ASSERT_TRUE(ctx->thumbnailsOpen);
        Run();
    }
    // Lets a double click pass before the next press.
    void Pause() { plat_test_advance_clock(1000); }
    int32_t Center(int slot) {
        const Thumbnail &t = ctx->thumbnails.thumbs[slot];
        return t.screenX + t.width / 2;
    }
};

TEST_F(Thumbnails, LayoutGroupsByKindWithWidthsFromTheStripHeight) {
    AddImage(ELEM_SIDE, 50, 100);                     // 0
    AddImage(ELEM_PANORAMA, 400, 100);                // 1
    const int sprite = AddImage(ELEM_SPRITE, 80, 40); // 2: 4 frames of 20 x 40
    ctx->images[sprite].frameCount = 4;
    AddImage(ELEM_TOP, 30, 30);   // 3
    AddImage(ELEM_SIDE, 60, 120); // 4
    ThumbnailsLayout(ctx, 100, 7);
    const ThumbnailsState &st = ctx->thumbnails;
    ASSERT_EQ(st.count, 5);
    const int images[] = {2, 3, 1, 0, 4};
    const int widths[] = {100 * 20 / 40 + 3, 100 + 3, 400 + 3, 50 + 3, 50 + 3};
    int x = 0;
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(st.thumbs[i].image, images[i]);
        EXPECT_EQ(st.thumbs[i].width, widths[i]);
        EXPECT_EQ(st.thumbs[i].x, x);
        EXPECT_EQ(st.thumbs[i].screenX, x - 7);
        x += widths[i];
    }
    EXPECT_EQ(st.totalWidth, x);
}

TEST_F(Thumbnails, OpensAsWideAsTheStripAndPaintsTheSelection) {
    AddImage(ELEM_SIDE, 100, 100);
    AddImage(ELEM_SIDE, 50, 100);
    Open();
    int w, h;
    plat_window_client_size(ctx->hThumbnails, &w, &h);
    EXPECT_EQ(w, 103 + 53);
    EXPECT_EQ(h, 100);
    EXPECT_FALSE(plat_scroll_shown(ctx->hThumbnails, PLAT_SB_HORZ));
    EXPECT_TRUE(plat_window_visible(ctx->hThumbnails));
    // The second side is current: framed red outside, white inside, its picture halved.
    EXPECT_TRUE(ctx->thumbnails.thumbs[1].selected);
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 103, 50), 0xFF0000u);
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 104, 50), 0xFFFFFFu);
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 103 + 20, 40), TestColor(20, 40));
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 30, 60), TestColor(30, 60));
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 101, 60), 0xFFFFFFu); // the gap
}

TEST_F(Thumbnails, ManyImagesOpenFourHundredEightyWideWithAScrollBar) {
    for (int i = 0; i < 8; i++) AddImage(ELEM_SIDE, 100, 100);
    Open();
    int w, h;
    plat_window_client_size(ctx->hThumbnails, &w, &h);
    EXPECT_EQ(w, 480);
    EXPECT_TRUE(plat_scroll_shown(ctx->hThumbnails, PLAT_SB_HORZ));
    const ThumbnailsState &st = ctx->thumbnails;
    EXPECT_EQ(st.stripHeight, h);
    EXPECT_EQ(st.scrollMax, st.totalWidth - 480);
    plat_test_scroll(ctx->hThumbnails, PLAT_SB_HORZ, PLAT_SB_PAGEDOWN, 0);
    Run();
    EXPECT_EQ(st.scrollPos, 80);
    plat_test_scroll(ctx->hThumbnails, PLAT_SB_HORZ, PLAT_SB_LINEUP, 0);
    Run();
    EXPECT_EQ(st.scrollPos, 70);
    plat_test_scroll(ctx->hThumbnails, PLAT_SB_HORZ, PLAT_SB_THUMBPOSITION, 30000);
    Run();
    EXPECT_EQ(st.scrollPos, st.scrollMax);
    EXPECT_EQ(st.thumbs[0].screenX, -st.scrollMax);
}

TEST_F(Thumbnails, DraggingSwapsSidesButNotASideWithThePanorama) {
    AddImage(ELEM_SIDE, 40, 40);
    ctx->images[0].clipX = 1;
    AddImage(ELEM_SIDE, 40, 40);
    ctx->images[1].clipX = 2;
    AddImage(ELEM_PANORAMA, 80, 40);
    ctx->curImage = 0;
    Open();
    // Slots: panorama, side 0, side 1.
    ASSERT_EQ(ctx->thumbnails.thumbs[1].image, 0);
    SvrImage *first = ctx->images[0].pImage;
    ctx->needsRebuild = 0;
    Drag(ctx->hThumbnails, Center(1), 50, Center(2), 50);
    EXPECT_EQ(ctx->images[0].clipX, 2);
    EXPECT_EQ(ctx->images[1].clipX, 1);
    EXPECT_EQ(ctx->images[1].pImage, first); // the whole entry moved
    EXPECT_TRUE(ctx->thumbnails.thumbs[2].selected);
    EXPECT_FALSE(ctx->thumbnails.thumbs[1].selected);
    EXPECT_EQ(ctx->curImage, 1);
    EXPECT_EQ(ctx->needsRebuild, 1);

    Pause();
    Press(ctx->hThumbnails, PLAT_MK_LBUTTON, Center(2), 50); // straight over the panorama
    Move(ctx->hThumbnails, Center(0), 50);
    Release(ctx->hThumbnails, PLAT_MK_LBUTTON, Center(0), 50);
    EXPECT_EQ(ctx->images[2].type, ELEM_PANORAMA);
    EXPECT_EQ(ctx->images[1].clipX, 1);
    EXPECT_EQ(ctx->curImage, 1); // the click selected the side
}

// Undo restores geometry by table slot and leaves the pictures where they are: after a swap
// each picture must still get its own earlier geometry back.
TEST_F(Thumbnails, UndoAfterASwapGivesEachSideItsOwnGeometry) {
    AddImage(ELEM_SIDE, 40, 40);
    AddImage(ELEM_SIDE, 40, 40);
    ctx->images[0].clipX = 1;
    ctx->images[1].clipX = 2;
    SvrImage *first = ctx->images[0].pImage;
    EditorPushUndo(ctx);
    ctx->images[0].clipX = 11; // a later edit of the first side, recorded by the rebuild
    EditorPushUndo(ctx);
    ctx->curImage = 0;
    Open();
    Drag(ctx->hThumbnails, Center(0), 50, Center(1), 50);
    ASSERT_EQ(ctx->images[1].pImage, first);
    EditorPushUndo(ctx);

    ASSERT_EQ(EditorUndo(ctx), 0); // back before the swap's rebuild: geometry only
    EXPECT_EQ(ctx->images[1].pImage, first);
    EXPECT_EQ(ctx->images[1].clipX, 11);
    ASSERT_EQ(EditorUndo(ctx), 0); // and before the edit
    EXPECT_EQ(ctx->images[1].clipX, 1);
    EXPECT_EQ(ctx->images[0].clipX, 2);
    ASSERT_EQ(EditorRedo(ctx), 0);
    EXPECT_EQ(ctx->images[1].clipX, 11);
}

TEST_F(Thumbnails, AnEightFrameSpriteAnimatesAtOneFramePerTickAndWraps) {
    const int sprite = AddImage(ELEM_SPRITE, 80, 10);
    ctx->images[sprite].frameCount = 8;
    Open();
    Thumbnail &t = ctx->thumbnails.thumbs[0];
    ThumbnailsDoubleClick(ctx); // selected by opening on it
    ASSERT_EQ(t.animate, 1);
    const int start = t.frame;
    Run(100);
    EXPECT_EQ(t.frame, (start + 1) % 8);
    Run(600);
    EXPECT_EQ(t.frame, (start + 7) % 8);
    Run(100);
    EXPECT_EQ(t.frame, start); // frame 0 again after frame 7
    // Frame k shows picture columns 10 k ..: the thumbnail is 100 x 100 of a 10 x 10 frame.
    Run(300);
    EXPECT_EQ(plat_test_pixel(ctx->hThumbnails, 55, 55), TestColor(10 * t.frame + 5, 5));

    // A real double click stops it.
    Pause();
    Press(ctx->hThumbnails, PLAT_MK_LBUTTON, 20, 20);
    Release(ctx->hThumbnails, PLAT_MK_LBUTTON, 20, 20);
    Press(ctx->hThumbnails, PLAT_MK_LBUTTON, 20, 20);
    Release(ctx->hThumbnails, PLAT_MK_LBUTTON, 20, 20);
    EXPECT_EQ(t.animate, 0);
    const int stopped = t.frame;
    Run(500);
    EXPECT_EQ(t.frame, stopped);
}

TEST_F(Thumbnails, ADoubleClickWithoutSelectionDoesNothing) {
    const int sprite = AddImage(ELEM_SPRITE, 80, 10);
    ctx->images[sprite].frameCount = 8;
    ctx->curImage = -1;
    Open();
    ThumbnailsDoubleClick(ctx);
    EXPECT_EQ(ctx->thumbnails.thumbs[0].animate, 0);
}

TEST_F(Thumbnails, NoImagesNoWindowAndCloseHidesIt) {
    EXPECT_EQ(ThumbnailsToggle(ctx), 0);
    EXPECT_FALSE(ctx->thumbnailsOpen);
    AddImage(ELEM_TOP, 20, 20);
    Open();
    plat_test_close(ctx->hThumbnails);
    Run();
    EXPECT_FALSE(ctx->thumbnailsOpen);
    EXPECT_FALSE(plat_window_visible(ctx->hThumbnails));
    EXPECT_EQ(ctx->pThumbWin, nullptr);
}
