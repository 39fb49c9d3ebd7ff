// The image edit window driven through the application loop with real mouse and key input:
// what it shows, its scroll set-up, edge dragging, cursors, Quick-Link and keys.
#include "windows_fixture.h"

#include <string.h>

#include <utility>

#include "windows/depth_map.h"
#include "windows/edit_pane.h"
#include "windows/image_edit.h"

namespace {

// Gives the id of the cursor now set, for comparison with the PLAT_CURSOR_ constants; the module
// that plat_test_cursor_id also reports is ignored.
int CursorKind() {
    PlatModule *module = nullptr;
    return plat_test_cursor_id(plat_cursor_current(), &module);
}

} // namespace

// Adds a way to open the window on a single side and to read back what it shows. The window must
// be closed when OpenOnSide is called, because ImageEditToggle would close an open one.
class ImageEdit : public WindowsTest {
  protected:
    // Opens the window on a side of W x H; returns the side's entry.
    ImageEntry *OpenOnSide(int32_t width, int32_t height) {
        const int i = AddImage(ELEM_SIDE, width, height);
        // EXPECT rather than ASSERT: the ASSERT macros return without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_EQ(ImageEditToggle(ctx), 0);
        Run();
        return &ctx->images[i];
    }
    // Takes client coordinates. They equal picture coordinates only while the window is not
    // scrolled.
    uint32_t Shown(int32_t x, int32_t y) { return plat_test_pixel(ctx->hImageEdit, x, y); }
};

TEST_F(ImageEdit, ShowsThePictureUprightWithBlackCropMarginsAndTheLinkAreaInverted) {
    const int i = AddImage(ELEM_PANORAMA, 40, 30);
    ImageEntry *e = &ctx->images[i];
    e->cropLeft = 3;
    e->cropTop = 2;
    e->cropRight = 4;
    e->cropBottom = 1;
    // Link id 9 on picture columns 20..23, rows 10..14, in a link plane of half the size.
    SvrImage *pic = e->pImage;
    // The plane is stored column by column: linkRows counts picture columns and linkRowLength the
    // pixels in one column, hence the index c * 15 + r.
    pic->linkRows = 20;
    pic->linkRowLength = 15;
    pic->pLink = (uint8_t *)calloc(20 * 15, 1);
    // At half size, plane columns 10 and 11 cover picture columns 20 to 23, and plane rows 5 and 6
    // cover picture rows 10 to 13.
    for (int c = 10; c < 12; c++)
        for (int r = 5; r < 7; r++) pic->pLink[c * 15 + r] = 9;
    ctx->curLinkId = 9;
    e->clipX = 0; // no clip edge lines inside the picture
    // The lines then fall at columns -1 and 40 and at rows -5 and 35, outside the 40 x 30 picture,
    // so no guide colour disturbs the pixels compared below.
    e->clipY = -5;
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    Run();
    EXPECT_TRUE(plat_window_visible(ctx->hImageEdit));
    int w, h;
    plat_window_client_size(ctx->hImageEdit, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);

    // The crop leaves columns 3 to 35 and rows 2 to 28. The points lie on both sides of each of
    // these limits, then inside and just beside the link area.
    struct Case {
        int x, y;
        bool black, inverted;
    } cases[] = {{0, 15, true, false},   {2, 15, true, false},   {3, 15, false, false},
                 {35, 15, false, false}, {36, 15, true, false},  {10, 1, true, false},
                 {10, 2, false, false},  {10, 28, false, false}, {10, 29, true, false},
                 {20, 10, false, true},  {23, 13, false, true},  {24, 10, false, false},
                 {19, 12, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const uint32_t color = TestColor(c.x, c.y);
        // The mask drops the top byte, which the inversion sets as well but a shown pixel leaves
        // at zero.
        EXPECT_EQ(Shown(c.x, c.y), c.black ? 0u : c.inverted ? (~color & 0xFFFFFF) : color);
    }
}

TEST_F(ImageEdit, GuideLinesMarkTheClipEdgesWithTheShifts) {
    ImageEntry *e = OpenOnSide(60, 40);
    e->clipX = 10;
    e->hShift = 4;
    e->clipY = 5;
    e->vShift = -2;
    // Writing to the entry does not redraw the window, so the picture is drawn again directly.
    ASSERT_EQ(DisplayEditImage(ctx), 0);
    // The line colour depends on the picture below it, channel by channel: values under 101 become
    // 190, others 0. For example 100, 101, 255 becomes 190, 0, 0.
    auto guide = [](uint32_t c) {
        uint32_t out = 0;
        for (int s = 0; s < 24; s += 8) out |= (((c >> s) & 255) < 101 ? 190u : 0u) << s;
        return out;
    };
    // Columns cx + hs - 1 and W - cx + hs; rows cy + vs and vs + H - cy.
    for (int y : {0, 17, 39}) {
        // Clip 10 and shift 4 put the vertical lines at 10 + 4 - 1 = 13 and 60 - 10 + 4 = 54. They
        // run over the full height, from row 0 to row 39.
        EXPECT_EQ(Shown(13, y), guide(TestColor(13, y)));
        EXPECT_EQ(Shown(54, y), guide(TestColor(54, y)));
        EXPECT_EQ(Shown(30, y), y == 33 ? guide(TestColor(30, y)) : TestColor(30, y));
    }
    // The horizontal lines, at rows 5 - 2 = 3 and -2 + 40 - 5 = 33, span the full width. These
    // columns avoid 13 and 54, where the lines cross.
    for (int x : {0, 30, 59}) {
        EXPECT_EQ(Shown(x, 3), x == 13 ? Shown(x, 3) : guide(TestColor(x, 3)));
        EXPECT_EQ(Shown(x, 33), guide(TestColor(x, 33)));
    }
    EXPECT_EQ(Shown(30, 20), TestColor(30, 20));
}

TEST_F(ImageEdit, GuideLinesSlantWithTheSkewAndCurveWithTheElevation) {
    ImageEntry *e = OpenOnSide(200, 100);
    auto isGuide = [&](int x, int y) { return Shown(x, y) != TestColor(x, y); };
    e->clipX = 20;
    e->clipY = 10;
    e->skew = 8; // the top line falls 8 rows over the width
    ASSERT_EQ(DisplayEditImage(ctx), 0);
    // The line starts at clip row 10 and falls 8 * x / 200 rows: 4 at column 100, and 7.96, cut to
    // 7, at column 199.
    EXPECT_TRUE(isGuide(0, 10));
    EXPECT_TRUE(isGuide(100, 14));
    EXPECT_TRUE(isGuide(199, 17));
    EXPECT_FALSE(isGuide(199, 10));

    // Tilted up, the clipped area is a keystone: narrower at the top than at the bottom, about
    // the picture's middle column, with the horizon eo rows below the middle row.
    e->skew = 0;
    e->radius = 150.0f;
    e->elevationOffset = 20;
    ASSERT_EQ(DisplayEditImage(ctx), 0);
    // Finds the outermost guide pixel in each half of a row, searching inwards from columns 1 and
    // 198. A side without one stays -1, which is why the results are asserted to be positive
    // before they are compared.
    auto edges = [&](int y, int *left, int *right) {
        *left = *right = -1;
        for (int x = 1; x < 100; x++)
            if (*left < 0 && isGuide(x, y)) *left = x;
        for (int x = 198; x > 100; x--)
            if (*right < 0 && isGuide(x, y)) *right = x;
    };
    int topL, topR, bottomL, bottomR, midL, midR;
    edges(2, &topL, &topR);
    edges(97, &bottomL, &bottomR);
    edges(40, &midL, &midR);
    ASSERT_GT(topL, 0);
    ASSERT_GT(bottomL, 0);
    EXPECT_GT(topL, bottomL);
    EXPECT_LT(topR, bottomR);
    // Symmetry about column 100 makes the two columns add up to about 200. The tolerance is needed
    // since the left line is drawn one column further out: without a tilt, clip 20 gives 19 + 180
    // = 199.
    for (auto [l, r] : {std::pair{topL, topR}, {bottomL, bottomR}, {midL, midR}})
        EXPECT_NEAR(l + r, 200, 2) << l << " " << r;
    // The horizon is a line of its own, at middle row 50 plus the elevation offset of 20, and no
    // longer at row 50.
    for (int x : {60, 100, 140}) EXPECT_TRUE(isGuide(x, 50 + 20));
    EXPECT_FALSE(isGuide(100, 50));
}

TEST_F(ImageEdit, ResizeKeepsTheLimitsAndSetsUpTheScrollBars) {
    // A request is cut to the picture's size and raised to 250 columns or 300 rows where the
    // picture is larger than that. With a bar the range is picture minus client, 400 - 250 = 150,
    // and the page matches client * range / picture: 250 * 150 / 400 = 93. Without a bar the range
    // is 2.
    struct Case {
        int picW, picH, askW, askH;
        int clientW, clientH, hMax, hPage, vMax;
        bool hBar, vBar;
    } cases[] = {
        {200, 100, 100, 100, 100, 100, 100, 50, 2, true, false}, // 250 only for wider pictures
        {400, 100, 100, 100, 250, 100, 150, 93, 2, true, false},
        {100, 500, 100, 100, 100, 300, 2, 25, 200, false, true},
        {80, 60, 320, 240, 80, 60, 2, 25, 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picW << "x" << c.picH);
        // Emptying the list makes the next picture entry 0 again, the one freed at the end of the
        // round.
        ctx->nImages = 0;
        AddImage(ELEM_PANORAMA, c.picW, c.picH);
        // The window stays open from one case to the next; a second toggle would close it.
        if (!ctx->imageEditOpen) {
            ASSERT_EQ(ImageEditToggle(ctx), 0);
        }
        EditPane *pane = &ctx->imageEdit.pane;
        PaneResize(ctx, pane, c.askW, c.askH);
        Run();
        EXPECT_EQ(pane->width, c.clientW);
        EXPECT_EQ(pane->height, c.clientH);
        EXPECT_EQ(pane->hMax, c.hMax);
        // The page is compared only where a bar is shown; the 25 in the other rows is not checked.
        if (c.hBar) {
            EXPECT_EQ(pane->hPage, c.hPage);
        }
        EXPECT_EQ(pane->vMax, c.vMax);
        EXPECT_EQ(plat_scroll_shown(ctx->hImageEdit, PLAT_SB_HORZ), c.hBar);
        EXPECT_EQ(plat_scroll_shown(ctx->hImageEdit, PLAT_SB_VERT), c.vBar);
        int w, h;
        plat_window_client_size(ctx->hImageEdit, &w, &h);
        EXPECT_EQ(w, c.clientW);
        EXPECT_EQ(h, c.clientH);
        EXPECT_EQ(ctx->editWidth, c.clientW);
        EditorFreeEntry(&ctx->images[0]);
    }
    // Entry 0 has just been freed, so the count must be zero before the toggle closes the window.
    ctx->nImages = 0;
    ImageEditToggle(ctx);
}

TEST_F(ImageEdit, ScrollingMovesThePictureAndStaysInRange) {
    OpenOnSide(400, 100);
    EditPane *pane = &ctx->imageEdit.pane;
    PaneResize(ctx, pane, 100, 100);
    Run();
    // The 100 columns asked for were raised to 250, which leaves 400 - 250.
    ASSERT_EQ(pane->hMax, 150);
    // The steps build on each other. A line is 2 and a page 93, so the second page from 95 would
    // reach 188 and stops at 150. Thumb position 65000 ends at 0, not 150, as it does when read as
    // a signed 16-bit number, -536, and then limited.
    struct Step {
        int code, pos, expect;
    } steps[] = {{PLAT_SB_LINEDOWN, 0, 2},          {PLAT_SB_PAGEDOWN, 0, 2 + 93},
                 {PLAT_SB_PAGEDOWN, 0, 150},        {PLAT_SB_LINEDOWN, 0, 150},
                 {PLAT_SB_THUMBPOSITION, 40, 40},   {PLAT_SB_LINEUP, 0, 38},
                 {PLAT_SB_THUMBPOSITION, 65000, 0}, {PLAT_SB_LINEUP, 0, 0}};
    for (const Step &s : steps) {
        plat_test_scroll(ctx->hImageEdit, PLAT_SB_HORZ, s.code, s.pos);
        Run();
        EXPECT_EQ(pane->hPos, s.expect);
        EXPECT_EQ(plat_scroll_pos(ctx->hImageEdit, PLAT_SB_HORZ), s.expect);
        // Window column 50 shows picture column 50 + position, for example 200 at the far end.
        EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 50, 50), TestColor(50 + s.expect, 50));
    }
}

TEST_F(ImageEdit, DraggingTheLeftClipEdgeMovesItAloneByHalfAsClipAndShift) {
    ImageEntry *e = OpenOnSide(100, 80);
    e->clipX = 10;
    e->hShift = 0;
    ctx->needsRebuild = 0;
    Drag(ctx->hImageEdit, 10, 40, 20, 40);
    EXPECT_EQ(e->clipX, 15);
    EXPECT_EQ(e->hShift, 5);
    EXPECT_EQ(e->clipX + e->hShift, 20);       // the left edge followed the mouse
    EXPECT_EQ(100 - e->clipX + e->hShift, 90); // the right edge stayed
    EXPECT_EQ(ctx->needsRebuild, 1);

    // The right edge dragged right widens the clip symmetrically.
    Drag(ctx->hImageEdit, 90, 40, 96, 40);
    EXPECT_EQ(e->clipX, 12);
    EXPECT_EQ(e->hShift, 8);

    // A clip leaving fewer than 3 pixels is refused; the last accepted value stays.
    e->clipX = 40;
    e->hShift = 0;
    Drag(ctx->hImageEdit, 40, 40, 50, 40); // clip 45 would leave 10
    EXPECT_EQ(e->clipX, 45);
    // Drag also sends a move at the halfway point, here 56. That step is accepted with clip 48,
    // which leaves 4 pixels; the second step to 51 is dropped whole, not shortened to fit.
    Drag(ctx->hImageEdit, 50, 40, 62, 40); // clip 48 on the way, then 51 would leave -2
    EXPECT_EQ(e->clipX, 48);
    EXPECT_GE(100 - 2 * e->clipX, 3);
}

TEST_F(ImageEdit, CropEdgesMoveByTheFullMovementWithinTheClip) {
    ImageEntry *e = OpenOnSide(100, 80);
    e->clipX = 20;
    e->clipY = 15;
    Drag(ctx->hImageEdit, 0, 40, 7, 40); // the left crop edge at 0
    EXPECT_EQ(e->cropLeft, 7);
    EXPECT_EQ(e->clipX, 20);
    // The halfway move to 18 is still left of the clip edge at 20 and counts; the move to 30 is
    // refused instead of being limited to 20.
    Drag(ctx->hImageEdit, 7, 40, 30, 40); // 18 on the way; 30 is beyond clip x + shift
    EXPECT_EQ(e->cropLeft, 18);
    // An edge can be caught one pixel beside it. The crop grows by the distance moved, 79 - 74 =
    // 5, not by the distance from the mouse to the border, which would be 6.
    Drag(ctx->hImageEdit, 50, 79, 50, 74); // the bottom crop edge at H
    EXPECT_EQ(e->cropBottom, 5);
    ctx->needsRebuild = 0;
    Press(ctx->hImageEdit, PLAT_MK_LBUTTON, 50, 40); // no edge: nothing moves, nothing to rebuild
    Move(ctx->hImageEdit, 60, 50);
    Release(ctx->hImageEdit, PLAT_MK_LBUTTON, 60, 50);
    EXPECT_EQ(ctx->needsRebuild, 0);
}

TEST_F(ImageEdit, CursorsFollowTheEdgesUnderTheMouse) {
    ImageEntry *e = OpenOnSide(100, 80);
    e->clipX = 10;
    e->clipY = 10;
    // The clip edges are at columns 10 and 90 and at rows 10 and 70; one pixel beside them still
    // counts. Where two edges meet, the cursor is the diagonal of that corner. The last case is
    // the left crop edge at 0.
    struct Case {
        int x, y, kind;
    } cases[] = {{50, 40, PLAT_CURSOR_ARROW},     {11, 40, PLAT_CURSOR_SIZE_WE},
                 {90, 40, PLAT_CURSOR_SIZE_WE},   {50, 9, PLAT_CURSOR_SIZE_NS},
                 {50, 70, PLAT_CURSOR_SIZE_NS},   {10, 10, PLAT_CURSOR_SIZE_NWSE},
                 {90, 70, PLAT_CURSOR_SIZE_NWSE}, {90, 10, PLAT_CURSOR_SIZE_NESW},
                 {10, 70, PLAT_CURSOR_SIZE_NESW}, {0, 40, PLAT_CURSOR_SIZE_WE}};
    for (const Case &c : cases) {
        Move(ctx->hImageEdit, c.x, c.y);
        EXPECT_EQ(CursorKind(), c.kind) << c.x << "," << c.y;
    }
}

TEST_F(ImageEdit, QuickLinkPaintsExactlyTheDraggedRectangleOfASide) {
    AddImage(ELEM_SPRITE, 30, 30);
    const int side = AddImage(ELEM_SIDE, 60, 50);
    ctx->curImage = 0; // the sprite: Quick-Link moves to the side
    ctx->curLinkId = 33;
    QuickLinkStart(ctx);
    Run();
    ASSERT_EQ(ctx->curImage, side);
    ASSERT_TRUE(ctx->imageEditOpen);
    EXPECT_STREQ(plat_window_title(ctx->hImageEdit),
                 "Image Edit - Drag with mouse down to set Quick-Link");
    // The drag runs from the upper right to the lower left, so the start corner is not the
    // smallest one and the rectangle has to be sorted before painting.
    Move(ctx->hImageEdit, 30, 20);
    Press(ctx->hImageEdit, PLAT_MK_LBUTTON, 30, 20);
    EXPECT_STREQ(plat_window_title(ctx->hImageEdit), "Image Edit - Quick-Link in progress");
    Move(ctx->hImageEdit, 20, 28);
    Move(ctx->hImageEdit, 12, 35);
    Release(ctx->hImageEdit, PLAT_MK_LBUTTON, 12, 35);
    EXPECT_STREQ(plat_window_title(ctx->hImageEdit), "Image Edit");
    EXPECT_EQ(ctx->imageEdit.quickLinkMode, 0);

    const SvrImage *pic = ctx->images[side].pImage;
    ASSERT_NE(pic->pLink, nullptr);
    // The new plane has the picture's full size, one byte per pixel, stored column by column,
    // hence x * 50 + y below.
    ASSERT_EQ(pic->linkRows, 60);
    ASSERT_EQ(pic->linkRowLength, 50);
    int painted = 0;
    for (int x = 0; x < 60; x++)
        for (int y = 0; y < 50; y++) {
            const bool inside = x >= 12 && x <= 30 && y >= 20 && y <= 35;
            EXPECT_EQ(pic->pLink[x * 50 + y], inside ? 33 : 0) << x << "," << y;
            painted += inside;
        }
    // Both corners belong to the rectangle: 30 - 12 + 1 = 19 columns and 35 - 20 + 1 = 16 rows.
    EXPECT_EQ(painted, 19 * 16);
    EXPECT_EQ(ctx->images[side].changeFlags & CHANGE_LINK, CHANGE_LINK);
    EXPECT_EQ(ctx->needsRebuild, 1);
    // The painted area shows highlighted.
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 20, 25), ~TestColor(20, 25) & 0xFFFFFF);
}

TEST_F(ImageEdit, QuickLinkOnASpritePaintsNothing) {
    const int sprite = AddImage(ELEM_SPRITE, 30, 30);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    ctx->curLinkId = 5;
    // Set by hand, because QuickLinkStart would move on from a sprite to a side.
    ctx->imageEdit.quickLinkMode = 1; // the sprite became current after Quick-Link started
    Drag(ctx->hImageEdit, 5, 5, 20, 20);
    EXPECT_EQ(ctx->images[sprite].pImage->pLink, nullptr);
    EXPECT_EQ(ctx->images[sprite].changeFlags, 0);
    // A direct call is refused too, with 1 where a successful paint returns 0.
    EXPECT_EQ(QuickLinkPaint(ctx, 0, 0, 10, 10), 1);
}

TEST_F(ImageEdit, QuickLinkResamplesALinkPlaneOfAnotherSizeAndEraseClearsOneId) {
    const int pano = AddImage(ELEM_PANORAMA, 40, 20);
    SvrImage *pic = ctx->images[pano].pImage;
    pic->linkRows = 20;
    pic->linkRowLength = 10;
    pic->pLink = (uint8_t *)calloc(200, 1);
    pic->pLink[0] = 7; // picture columns 0..1, rows 0..1
    pic->pLink[5 * 10 + 5] = 8;
    ctx->curLinkId = 3;
    ASSERT_EQ(QuickLinkPaint(ctx, 39, 19, 30, 15), 0); // corners in any order, inclusive
    // Painting first brings the plane to the picture's 40 x 20, so each old pixel becomes a 2 x 2
    // block: the 8 at column 5, row 5 now fills columns and rows 10 to 11. The old 200 bytes
    // cannot hold 800, so the plane is read through the picture from here on.
    ASSERT_EQ(pic->linkRows, 40);
    ASSERT_EQ(pic->linkRowLength, 20);
    EXPECT_EQ(pic->pLink[1 * 20 + 1], 7);
    EXPECT_EQ(pic->pLink[10 * 20 + 10], 8);
    EXPECT_EQ(pic->pLink[11 * 20 + 11], 8);
    EXPECT_EQ(pic->pLink[30 * 20 + 15], 3);
    EXPECT_EQ(pic->pLink[39 * 20 + 19], 3);
    // One column left of the painted area, which covers columns 30 to 39 and rows 15 to 19.
    EXPECT_EQ(pic->pLink[29 * 20 + 15], 0);

    // Cleared so that the mark seen afterwards can only come from the erase.
    ctx->images[pano].changeFlags = 0;
    ctx->curLinkId = 8;
    QuickLinkErase(ctx);
    EXPECT_EQ(pic->pLink[10 * 20 + 10], 0);
    EXPECT_EQ(pic->pLink[1 * 20 + 1], 7);
    EXPECT_EQ(pic->pLink[39 * 20 + 19], 3);
    EXPECT_EQ(ctx->images[pano].changeFlags, CHANGE_LINK);
    // An id that does not occur changes no pixel but still marks the map changed.
    std::vector<uint8_t> before(pic->pLink, pic->pLink + 800);
    ctx->images[pano].changeFlags = 0;
    ctx->curLinkId = 99;
    QuickLinkErase(ctx);
    EXPECT_EQ(memcmp(before.data(), pic->pLink, 800), 0);
    EXPECT_EQ(ctx->images[pano].changeFlags, CHANGE_LINK);
}

TEST_F(ImageEdit, KeysOfTheWindowAndKeysForTheMainView) {
    OpenOnSide(60, 40);
    Key(ctx->hImageEdit, 'A', 'a');
    Key(ctx->hImageEdit, PLAT_KEY_LEFT);
    Key(ctx->hImageEdit, PLAT_KEY_ENTER, '\r'); // nothing without a paste
    // Key codes are recorded as positive numbers and characters as negative ones. The Enter key
    // itself does not reach the main view, only its character does.
    const std::vector<int> expected = {'A', -'a', PLAT_KEY_LEFT, -'\r'};
    EXPECT_EQ(MainKeys(), expected);
    Key(ctx->hImageEdit, PLAT_KEY_ESCAPE);
    EXPECT_FALSE(ctx->imageEditOpen);
    EXPECT_FALSE(plat_window_visible(ctx->hImageEdit));
    // With no depth map window open, closing the edit window also gives up the edit image.
    EXPECT_EQ(ctx->pEditImage, nullptr);
    EXPECT_EQ(ctx->pEditWin, nullptr);
}

TEST_F(ImageEdit, SelectingASideTurnsTheMainViewToIt) {
    for (int i = 0; i < 3; i++) ctx->images[AddImage(ELEM_SIDE, 40, 30)].angle = 50.0f;
    // The view must exist before the selection, which turns it.
    ASSERT_EQ(SvrCreateView(&ctx->hView), 0);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    ImageEditSelect(ctx, 2, 1);
    float angles[4];
    SvrGetViewAngles(ctx->hView, angles);
    // From side 0 to side 2 are two steps of 50 degrees.
    EXPECT_NEAR(angles[0], 100.0f, 1e-3);
    EXPECT_EQ(ctx->curImage, 2);
    SvrDestroyView(ctx->hView);
    // Cleared so that nothing uses the destroyed view afterwards.
    ctx->hView = nullptr;
}

TEST_F(ImageEdit, MissingPicturesAreReportedAndNothingIsDrawn) {
    // Unlike the depth map's toggle, this one returns an error when there is no image.
    ASSERT_NE(ImageEditToggle(ctx), 0); // no image: the window stays closed
    EXPECT_FALSE(ctx->imageEditOpen);
    OpenOnSide(20, 20);
    SvrImage *pic = ctx->images[0].pImage;
    uint8_t *color = pic->pColor;
    pic->pColor = nullptr;
    EXPECT_EQ(DisplayEditImage(ctx), 1);
    // Put back before the assertions, since a failing ASSERT leaves the test at once and the
    // picture would stay without its plane.
    pic->pColor = color;
    // Guards the index below. Only the last message is compared, because earlier steps may have
    // reported something as well.
    ASSERT_GE(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_text(plat_test_message_count() - 1),
                 "DisplayEditImage: pColorIn==NULL\n");
    EXPECT_STREQ(plat_test_message_title(plat_test_message_count() - 1), "Tessaview Warning");
}
