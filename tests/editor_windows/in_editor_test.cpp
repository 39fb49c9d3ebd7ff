// The image windows inside the started editor: its menu commands reach them and mouse and key
// input travels the editor's own loop, accelerators and menus included.
#include "editor_fixture.h"

#include <string.h>

#include <utility>

#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "test_pictures.h"

class ImageWindowsInEditor : public EditorTest {
  protected:
    // Starts the editor with a document of one W x H side, a partial panorama: its rebuilds
    // keep the side's clip as the drags leave it instead of fitting it into a circle.
    ImageEntry *StartWithSide(int32_t width, int32_t height) {
        EXPECT_TRUE(Start());
        const int i = AddTestImage(ctx(), ELEM_SIDE, width, height);
        EXPECT_GE(i, 0);
        ctx()->images[i].radius = (float)width;
        SvrPanorama *pano = nullptr;
        EXPECT_EQ(_SvrHandleToPanorama(ctx()->hPanorama, &pano), 0);
        if (pano) pano->maxAngle = 90;
        ctx()->docLoaded = 1;
        ctx()->hasSides = 1;
        ctx()->curSide = i;
        UpdateMenus(ctx());
        return &ctx()->images[i];
    }
    void Mouse(PlatWindow *w, int down, int32_t x, int32_t y) {
        plat_test_mouse_move(w, x, y);
        if (down >= 0) plat_test_mouse_button(w, PLAT_MK_LBUTTON, down, x, y);
        Pump();
    }
    uint32_t Shown(int32_t x, int32_t y) { return plat_test_pixel(ctx()->hImageEdit, x, y); }
};

TEST_F(ImageWindowsInEditor, EditImagesShowsThePictureAndADragMovesTheLeftClipEdge) {
    ImageEntry *side = StartWithSide(60, 40);
    side->clipX = 10;
    ASSERT_TRUE(Choose(CMD_EDIT_IMAGES));
    EXPECT_TRUE(Checked(CMD_EDIT_IMAGES));
    PlatWindow *edit = ctx()->hImageEdit;
    EXPECT_TRUE(plat_window_visible(edit));
    int w = 0, h = 0;
    plat_window_client_size(edit, &w, &h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 40);
    for (auto [x, y] : {std::pair{20, 10}, {0, 1}, {49, 38}})
        EXPECT_EQ(Shown(x, y), TestColor(x, y));

    Mouse(edit, -1, 10, 20); // the left clip edge
    Mouse(edit, 1, 10, 20);
    Mouse(edit, -1, 15, 20);
    Mouse(edit, 0, 20, 20);
    EXPECT_EQ(side->clipX, 15);
    EXPECT_EQ(side->hShift, 5);

    ASSERT_TRUE(Choose(CMD_EDIT_IMAGES));
    EXPECT_FALSE(Checked(CMD_EDIT_IMAGES));
    EXPECT_FALSE(plat_window_visible(edit));
}

TEST_F(ImageWindowsInEditor, CopyThenPasteWithEnterRestoresThePicture) {
    ImageEntry *side = StartWithSide(30, 20);
    ASSERT_TRUE(Choose(CMD_EDIT_IMAGES));
    EXPECT_FALSE(Enabled(CMD_PASTE));
    ASSERT_TRUE(Choose(CMD_COPY));
    ASSERT_TRUE(plat_clipboard_has_bitmap());
    UpdateMenus(ctx());
    ASSERT_TRUE(Enabled(CMD_PASTE));

    SvrImage *pic = side->pImage;
    memset(pic->pColor, 0, (size_t)pic->colorSize);
    ASSERT_TRUE(Choose(CMD_PASTE));
    EXPECT_TRUE(ctx()->imageEdit.pasteMode);
    plat_test_key(ctx()->hImageEdit, PLAT_KEY_ENTER, 1, 0);
    plat_test_key(ctx()->hImageEdit, PLAT_KEY_ENTER, 0, 0);
    Pump();
    EXPECT_FALSE(ctx()->imageEdit.pasteMode);
    for (int32_t x = 0; x < 30; x++)
        for (int32_t y = 0; y < 20; y++) {
            const uint8_t *p = pic->pColor + (size_t)x * pic->stride + (size_t)y * 4;
            ASSERT_EQ((uint32_t)p[2] << 16 | p[1] << 8 | p[0], TestColor(x, y)) << x << "," << y;
        }
    EXPECT_EQ(side->changeFlags & CHANGE_PIXELS, CHANGE_PIXELS);
}

TEST_F(ImageWindowsInEditor, ThumbnailsOpenFromTheMenuAtTheStripsSize) {
    StartWithSide(40, 20);
    ASSERT_GE(AddTestImage(ctx(), ELEM_SIDE, 40, 20), 0);
    ASSERT_TRUE(Choose(CMD_THUMBNAILS));
    EXPECT_TRUE(Checked(CMD_THUMBNAILS));
    EXPECT_TRUE(plat_window_visible(ctx()->hThumbnails));
    EXPECT_EQ(ctx()->thumbnails.count, 2);
    int w = 0, h = 0;
    plat_window_client_size(ctx()->hThumbnails, &w, &h);
    EXPECT_EQ(w, 2 * (100 * 40 / 20 + 3));
    EXPECT_EQ(h, 100);
    ASSERT_TRUE(Choose(CMD_THUMBNAILS));
    EXPECT_FALSE(plat_window_visible(ctx()->hThumbnails));
}

// Undo restores an entry's parameters but not its planes: an edge drag is undone, a paste
// stays painted and keeps the mark that makes the writers ask for a new file name.
TEST_F(ImageWindowsInEditor, UndoTakesBackTheDragButNotThePaintOrItsChangeMark) {
    ImageEntry *side = StartWithSide(60, 40);
    side->clipX = 10;
    ASSERT_TRUE(Choose(CMD_EDIT_IMAGES));
    EditorPushUndo(ctx()); // the rebuild records the state it shows
    PlatWindow *edit = ctx()->hImageEdit;
    Mouse(edit, -1, 10, 20);
    Mouse(edit, 1, 10, 20);
    Mouse(edit, 0, 20, 20);
    ASSERT_EQ(side->clipX, 15);
    ASSERT_TRUE(Choose(CMD_COPY));
    memset(side->pImage->pColor, 0, (size_t)side->pImage->colorSize);
    ASSERT_TRUE(Choose(CMD_PASTE));
    plat_test_key(edit, PLAT_KEY_ENTER, 1, 0);
    plat_test_key(edit, PLAT_KEY_ENTER, 0, 0);
    Pump();
    UpdateMenus(ctx());

    ASSERT_TRUE(Choose(CMD_UNDO));
    EXPECT_EQ(side->clipX, 10);
    EXPECT_EQ(side->hShift, 0);
    EXPECT_EQ(side->changeFlags & CHANGE_PIXELS, CHANGE_PIXELS);
    EXPECT_EQ(Shown(20, 10), TestColor(20, 10)); // the pasted pixels, redisplayed
    EXPECT_NE(Shown(9, 10), TestColor(9, 10));   // the guide line back at clip x 10
    EXPECT_EQ(Shown(19, 10), TestColor(19, 10));
}

TEST_F(ImageWindowsInEditor, TheFramesCloseButtonClosesAndUnchecksTheMenuItem) {
    StartWithSide(40, 20);
    struct Case {
        int command;
        PlatWindow *EditorContext::*window;
    } cases[] = {{CMD_EDIT_IMAGES, &EditorContext::hImageEdit},
                 {CMD_THUMBNAILS, &EditorContext::hThumbnails}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Choose(c.command));
        ASSERT_TRUE(Checked(c.command));
        plat_test_close(ctx()->*c.window);
        Pump();
        EXPECT_FALSE(plat_window_visible(ctx()->*c.window));
        EXPECT_FALSE(Checked(c.command));
        EXPECT_TRUE(Choose(c.command)); // and opens again
        EXPECT_TRUE(plat_window_visible(ctx()->*c.window));
    }
}

TEST_F(ImageWindowsInEditor, AnEdgeDragShowsInTheEditSidesDialog) {
    ImageEntry *side = StartWithSide(60, 40);
    side->clipX = 10;
    ASSERT_TRUE(Choose(CMD_EDIT_IMAGES));
    ASSERT_TRUE(Choose(CMD_EDIT_SIDES));
    PlatWindow *dlg = ctx()->hDlgSides;
    ASSERT_NE(dlg, nullptr);
    char text[32] = "";
    plat_dialog_text(dlg, CTL_CLIPPED_WIDTH, text, sizeof text);
    EXPECT_STREQ(text, "40");
    PlatWindow *edit = ctx()->hImageEdit;
    Mouse(edit, -1, 10, 20);
    Mouse(edit, 1, 10, 20);
    Mouse(edit, -1, 20, 20); // clip x 15 while the button is still down
    plat_dialog_text(dlg, CTL_CLIPPED_WIDTH, text, sizeof text);
    EXPECT_STREQ(text, "30");
    Mouse(edit, 0, 20, 20);
    EXPECT_EQ(side->clipX, 15);
}
