// The depth map window beside the image edit window: one entry, one edit image, two panes.
#include "windows_fixture.h"

#include "windows/depth_map.h"
#include "windows/image_edit.h"

using DepthMap = WindowsTest;

TEST_F(DepthMap, TheButtonDoesNothingWithoutImages) {
    // Zero comes back although nothing opens, so the flag and the window's visibility have to be
    // checked too.
    EXPECT_EQ(DepthMapToggle(ctx), 0);
    EXPECT_FALSE(ctx->depthMap.open);
    EXPECT_FALSE(plat_window_visible(ctx->hDepthMap));
}

TEST_F(DepthMap, BothWindowsDragTheSameEntryAndShowIt) {
    const int i = AddImage(ELEM_SIDE, 100, 80);
    ImageEntry *e = &ctx->images[i];
    e->clipX = 10;
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    Run();
    ASSERT_TRUE(ctx->depthMap.open);
    EXPECT_TRUE(plat_window_visible(ctx->hDepthMap));
    EXPECT_EQ(plat_test_pixel(ctx->hDepthMap, 50, 40), TestColor(50, 40));

    // Half of a movement goes into the clip and half into the shift, which leaves the opposite
    // edge in place: 10 columns right give clip 10 + 5 = 15 and shift 5, so the left edge is at 20
    // and the right one still at 100 - 15 + 5 = 90.
    Drag(ctx->hDepthMap, 10, 40, 20, 40);
    EXPECT_EQ(e->clipX, 15);
    EXPECT_EQ(e->hShift, 5);
    // The edit window shows the moved guide line at its next redraw.
    plat_window_invalidate(ctx->hImageEdit, nullptr);
    Run();
    // The left guide line lies at clip + shift - 1: column 19 now, column 9 before the drag.
    EXPECT_NE(plat_test_pixel(ctx->hImageEdit, 19, 40), TestColor(19, 40));
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 9, 40), TestColor(9, 40));

    // Six columns left make clip 15 + 3 and shift 5 - 3; the left edge stays at 20.
    Drag(ctx->hImageEdit, 90, 40, 84, 40); // the right edge, from the other window
    EXPECT_EQ(e->clipX, 18);
    EXPECT_EQ(e->hShift, 2);
}

TEST_F(DepthMap, ClosingItKeepsTheEditWindowsPicture) {
    AddImage(ELEM_PANORAMA, 60, 40);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    SvrImage *edit = ctx->pEditImage;
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    EXPECT_FALSE(ctx->depthMap.open);
    EXPECT_FALSE(plat_window_visible(ctx->hDepthMap));
    EXPECT_EQ(ctx->pEditImage, edit);
    // An equal pointer does not prove that the pixels survived, so the window is made to draw from
    // the image again.
    plat_window_invalidate(ctx->hImageEdit, nullptr);
    Run();
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 30, 20), TestColor(30, 20));
}

TEST_F(DepthMap, OpenedAloneItShowsThePictureAndEndsAPaste) {
    AddImage(ELEM_PANORAMA, 60, 40);
    // The edit window stays closed here, so the depth map has to load the picture itself.
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    Run();
    EXPECT_EQ(plat_test_pixel(ctx->hDepthMap, 30, 20), TestColor(30, 20));
    Key(ctx->hDepthMap, PLAT_KEY_ESCAPE);
    EXPECT_FALSE(ctx->depthMap.open);
}

TEST_F(DepthMap, WithoutAColourPlaneItOpensEmptyAndTheNextShowClosesIt) {
    AddImage(ELEM_PANORAMA, 60, 40);
    ASSERT_EQ(ImageEditToggle(ctx), 0); // the edit image holds this entry's picture
    const int i = AddImage(ELEM_SIDE, 50, 30);
    SvrImage *pic = ctx->images[i].pImage;
    uint8_t *color = pic->pColor;
    // The plane is only set aside, not freed, and goes back at the end.
    pic->pColor = nullptr;
    const int messages = plat_test_message_count();
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    Run();
    EXPECT_TRUE(ctx->depthMap.open);
    EXPECT_TRUE(plat_window_visible(ctx->hDepthMap));
    // The toggle and the redraws in Run may report just once between them; the count taken before
    // is the new message's index.
    ASSERT_EQ(plat_test_message_count(), messages + 1);
    EXPECT_STREQ(plat_test_message_text(messages), "DisplayDepthImage: pColorIn==NULL\n");
    int w = 0, h = 0;
    plat_window_client_size(ctx->hDepthMap, &w, &h);
    // Even without pixels the window takes the side's size, not the panorama's 60 x 40.
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 30);
    // Empty: not the other entry's picture that the edit image still holds.
    EXPECT_NE(plat_test_pixel(ctx->hDepthMap, 30, 20), TestColor(30, 20));
    EXPECT_NE(plat_test_pixel(ctx->hDepthMap, 10, 10), TestColor(10, 10));
    ASSERT_EQ(DepthMapToggle(ctx), 0);
    EXPECT_FALSE(ctx->depthMap.open);
    EXPECT_FALSE(plat_window_visible(ctx->hDepthMap));
    pic->pColor = color;
}
