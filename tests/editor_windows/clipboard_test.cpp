// Clipboard exchange: the bitmaps put on the clipboard, copy of element pictures, the paste
// with its preview, drag, commit and cancel, and link maps through the red channel.
#include "windows_fixture.h"

#include <stdlib.h>
#include <string.h>

#include "windows/clipboard.h"
#include "windows/image_edit.h"
#include "windows/paste.h"

namespace {

struct Dib {
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, stride = 0;
    // 0xRRGGBB at picture (x, y) from the top of a bottom-up 24-bit bitmap.
    uint32_t at(int32_t x, int32_t y) const {
        // Rows are stored from the bottom up, three bytes a pixel in blue, green, red order, after
        // a 40-byte header. In a 3 x 4 bitmap with 12-byte rows, (1, 0) is at 40 + 3 * 12 + 3 =
        // 79.
        const uint8_t *p = &bytes[40 + (size_t)(height - 1 - y) * stride + 3 * x];
        return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
};

Dib ReadClipboard() {
    Dib d;
    size_t size = 0;
    uint8_t *raw = (uint8_t *)plat_clipboard_get_dib(&size);
    if (!raw) return d;
    d.bytes.assign(raw, raw + size);
    free(raw);
    memcpy(&d.width, &d.bytes[4], 4);
    memcpy(&d.height, &d.bytes[8], 4);
    // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and end at 12.
    d.stride = (d.width * 3 + 3) & ~3;
    return d;
}

// Puts a bottom-up 24-bit bitmap whose pixel (x, y) from the top is color(x, y).
template <typename F> void PutClipboard(int32_t w, int32_t h, F color) {
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> dib(40 + (size_t)stride * h, 0);
    const int32_t header[3] = {40, w, h};
    memcpy(&dib[0], header, 12);
    // Planes and bit count are two-byte fields; their upper bytes and the rest of the header stay
    // 0 from the vector, which also means no compression.
    dib[12] = 1;
    dib[14] = 24;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const uint32_t c = color(x, y);
            uint8_t *p = &dib[40 + (size_t)(h - 1 - y) * stride + 3 * x];
            p[0] = c & 255;
            p[1] = (c >> 8) & 255;
            p[2] = (c >> 16) & 255;
        }
    // A failed ASSERT leaves only this helper, and the test that called it carries on.
    ASSERT_EQ(plat_clipboard_put_dib(dib.data(), dib.size()), 0);
}

} // namespace

using Clipboard = WindowsTest;

TEST_F(Clipboard, AThreePixelWideCopyHasRowsOfNineBytesAndThreeOfPadding) {
    const int i = AddImage(ELEM_SIDE, 3, 4);
    ASSERT_EQ(CopyElementImage(ctx->images[i].pImage), 0);
    Dib d = ReadClipboard();
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.height, 4);
    EXPECT_EQ(d.bytes.size(), 40u + 12u * 4u);
    EXPECT_EQ(d.bytes[14], 24);
    uint32_t imageSize;
    memcpy(&imageSize, &d.bytes[20], 4);
    EXPECT_EQ(imageSize, 48u);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 3; x++) EXPECT_EQ(d.at(x, y), TestColor(x, y));
        const uint8_t *pad = &d.bytes[40 + (size_t)(3 - y) * 12 + 9];
        EXPECT_EQ(pad[0] | pad[1] | pad[2], 0);
    }
}

TEST_F(Clipboard, EightBitPicturesCopyThroughTheirColourMap) {
    const int i = AddImage8(ELEM_TOP, 5, 4, 6);
    SvrImage *pic = ctx->images[i].pImage;
    // Column 2, row 1: the plane is stored by columns. The map has 6 greys, so index 200 falls
    // back to entry 5, grey 50, as the loop below expects.
    pic->pColor[2 * pic->stride + 1] = 200; // beyond the map: its last entry
    ASSERT_EQ(CopyElementImage(pic), 0);
    Dib d = ReadClipboard();
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) {
            const uint32_t g = x == 2 && y == 1 ? 50 : ((x + y) % 6) * 10;
            EXPECT_EQ(d.at(x, y), g << 16 | g << 8 | g) << x << "," << y;
        }
}

TEST_F(Clipboard, CopyTakesTheEditImageOrElseThePanorama) {
    AddImage(ELEM_SIDE, 6, 5);
    ctx->hPanorama = nullptr;
    EXPECT_EQ(EditCopy(ctx), 100); // no panorama: nothing to copy
    // The toggle opens the edit window, so the copy has a picture although hPanorama is null. The
    // second toggle closes it, and the next copy must then come from the panorama.
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    ASSERT_EQ(EditCopy(ctx), 0);
    EXPECT_EQ(ReadClipboard().width, 6);
    ImageEditToggle(ctx);

    ASSERT_EQ(SvrCreatePanorama(&ctx->hPanorama, 0), 0);
    ctx->hPanorama->pPanImage = ctx->images[0].pImage; // borrowed for the copy
    ASSERT_EQ(EditCopy(ctx), 0);
    // Taken back before the panorama is destroyed, so that the picture keeps a single owner in
    // images[0].
    ctx->hPanorama->pPanImage = nullptr;
    SvrDestroyPanorama(ctx->hPanorama);
    ctx->hPanorama = nullptr;
    Dib d = ReadClipboard();
    EXPECT_EQ(d.width, 6);
    EXPECT_EQ(d.at(4, 3), TestColor(4, 3));
}

TEST_F(Clipboard, PasteIsCentredDraggedAndCommittedOnlyWhereItOverlaps) {
    const int i = AddImage(ELEM_PANORAMA, 60, 40);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    Run();
    // Red is fixed, green holds the source row and blue the source column, so a pixel on screen or
    // in the picture tells which source pixel it came from.
    PutClipboard(20, 10, [](int x, int y) { return 0x800000u | (uint32_t)(y << 8) | (uint32_t)x; });
    ASSERT_EQ(EditPaste(ctx), 0);
    Run();
    // Centred: (60 - 20) / 2 = 20 and (40 - 10) / 2 = 15. Window pixel (25, 18) is then source
    // pixel (5, 3), hence 0x800305.
    EXPECT_EQ(ctx->imageEdit.pasteX, 20);
    EXPECT_EQ(ctx->imageEdit.pasteY, 15);
    EXPECT_STREQ(plat_window_title(ctx->hImageEdit), "Image Edit - Paste in progress");
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 25, 18), 0x800305u); // the preview
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 10, 10), TestColor(10, 10));

    // Dragged by its inside to hang over the right edge, then committed with Enter.
    Drag(ctx->hImageEdit, 25, 20, 70, 32);
    // A drag shifts the corner by the mouse distance: 45 right and 12 down take (20, 15) to (65,
    // 27). The picture is 60 wide, so the bitmap may lie wholly outside it.
    EXPECT_EQ(ctx->imageEdit.pasteX, 65);
    EXPECT_EQ(ctx->imageEdit.pasteY, 27);
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 25, 18), TestColor(25, 18)); // uncovered again
    Key(ctx->hImageEdit, PLAT_KEY_HOME); // to 0, 0, then one right and one down
    Key(ctx->hImageEdit, PLAT_KEY_RIGHT);
    Key(ctx->hImageEdit, PLAT_KEY_DOWN);
    // The keys put the corner at (1, 1), so (5, 5) is on the bitmap and starts a drag of 50 and
    // 30.
    Drag(ctx->hImageEdit, 5, 5, 55, 35); // picture corner to (51, 31): 9 x 9 pixels inside
    Key(ctx->hImageEdit, PLAT_KEY_ENTER, '\r');
    EXPECT_EQ(ctx->imageEdit.pasteMode, 0);
    EXPECT_STREQ(plat_window_title(ctx->hImageEdit), "Image Edit");
    const SvrImage *pic = ctx->images[i].pImage;
    // The whole picture is checked, so a pixel written past the overlap, such as one that runs on
    // into the next column, would show.
    for (int x = 0; x < 60; x++)
        for (int y = 0; y < 40; y++) {
            const bool inside = x >= 51 && y >= 31;
            const uint32_t expect = inside
                                        ? 0x800000u | (uint32_t)((y - 31) << 8) | (uint32_t)(x - 51)
                                        : TestColor(x, y);
            ASSERT_EQ(PictureColor(pic, x, y), expect) << x << "," << y;
        }
    EXPECT_EQ(ctx->images[i].changeFlags & CHANGE_PIXELS, CHANGE_PIXELS);
    EXPECT_EQ(ctx->needsRebuild, 1);
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 52, 33), 0x800201u); // shown after the commit
}

TEST_F(Clipboard, CancelLeavesThePictureAsItWas) {
    const int i = AddImage(ELEM_SIDE, 30, 20);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    const SvrImage *pic = ctx->images[i].pImage;
    std::vector<uint8_t> before(pic->pColor, pic->pColor + pic->colorSize);
    PutClipboard(50, 50, [](int, int) { return 0xFFFFFFu; });
    ASSERT_EQ(EditPaste(ctx), 0);
    // Centring would give (30 - 50) / 2 = -10; the corner is held at 0 instead.
    EXPECT_EQ(ctx->imageEdit.pasteX, 0); // larger than the window: at the corner
    EXPECT_EQ(ctx->imageEdit.pasteY, 0);
    Drag(ctx->hImageEdit, 3, 3, 8, 8);
    Key(ctx->hImageEdit, PLAT_KEY_ESCAPE);
    EXPECT_EQ(ctx->imageEdit.pasteMode, 0);
    EXPECT_TRUE(ctx->imageEditOpen); // Esc ended the paste only
    EXPECT_EQ(memcmp(before.data(), pic->pColor, before.size()), 0);
    EXPECT_EQ(ctx->images[i].changeFlags, 0);
    EXPECT_EQ(plat_test_pixel(ctx->hImageEdit, 10, 10), TestColor(10, 10));
}

TEST_F(Clipboard, AClickOutsideOrARightClickInsideCommits) {
    const int i = AddImage(ELEM_SIDE, 40, 30);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    PutClipboard(4, 4, [](int, int) { return 0x0000FFu; });
    ASSERT_EQ(EditPaste(ctx), 0); // at (18, 13)
    // The 4 x 4 bitmap covers (18, 13) to (21, 16), so (2, 2) is outside and a left click there
    // commits.
    Press(ctx->hImageEdit, PLAT_MK_LBUTTON, 2, 2);
    Release(ctx->hImageEdit, PLAT_MK_LBUTTON, 2, 2);
    EXPECT_EQ(ctx->imageEdit.pasteMode, 0);
    EXPECT_EQ(PictureColor(ctx->images[i].pImage, 18, 13), 0x0000FFu);

    PutClipboard(4, 4, [](int, int) { return 0x00FF00u; });
    ASSERT_EQ(EditPaste(ctx), 0);
    plat_test_advance_clock(1000);
    Press(ctx->hImageEdit, PLAT_MK_RBUTTON, 30,
          30); // outside: the right button only commits inside
    Release(ctx->hImageEdit, PLAT_MK_RBUTTON, 30, 30);
    EXPECT_EQ(ctx->imageEdit.pasteMode, 1);
    Press(ctx->hImageEdit, PLAT_MK_RBUTTON, 19, 14);
    Release(ctx->hImageEdit, PLAT_MK_RBUTTON, 19, 14);
    EXPECT_EQ(ctx->imageEdit.pasteMode, 0);
    EXPECT_EQ(PictureColor(ctx->images[i].pImage, 21, 16), 0x00FF00u);
}

TEST_F(Clipboard, PasteNeedsABitmap) {
    AddImage(ELEM_SIDE, 10, 10);
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    EXPECT_EQ(EditPaste(ctx), 100);
    EXPECT_EQ(ctx->imageEdit.pasteMode, 0);
    ImageEditToggle(ctx);
    PutClipboard(2, 2, [](int, int) { return 0u; });
    EXPECT_EQ(EditPaste(ctx), 100); // the window is closed
}

TEST_F(Clipboard, APasteIntoAnEightBitPictureTakesTheNearestColour) {
    const int i = AddImage8(ELEM_TOP, 8, 8, 26); // greys 0, 10, ..., 250
    ASSERT_EQ(ImageEditToggle(ctx), 0);
    PutClipboard(2, 1, [](int x, int) { return x ? 0x7B7B7Bu : 0x0A0A0Bu; }); // 123 and ~10
    ASSERT_EQ(EditPaste(ctx), 0);
    // Moves the corner to column 3, row 4, so the two pixels land in columns 3 and 4. Grey 123 is
    // 3 away from 120, entry 12, and 7 away from 130; 0x0A0A0B is nearest to 10, entry 1.
    PasteMoveTo(ctx, 3, 4);
    PasteEnd(ctx, true);
    const SvrImage *pic = ctx->images[i].pImage;
    EXPECT_EQ(pic->pColor[3 * pic->stride + 4], 1);
    EXPECT_EQ(pic->pColor[4 * pic->stride + 4], 12);
}

TEST_F(Clipboard, CopyThenPasteLinkMapLeavesTheLinkPlaneAsItWas) {
    const int i = AddImage(ELEM_PANORAMA, 24, 16);
    SvrImage *pic = ctx->images[i].pImage;
    pic->linkRows = 12; // half the picture's size
    pic->linkRowLength = 8;
    pic->pLink = (uint8_t *)calloc(12 * 8, 1);
    // Cells where c + r is a multiple of 3 carry a link: id 4 in the left half, id 9 in the right.
    // Two ids are needed to see that copying one leaves the other alone.
    for (int c = 0; c < 12; c++)
        for (int r = 0; r < 8; r++)
            pic->pLink[c * 8 + r] = (uint8_t)((c + r) % 3 ? 0 : (c < 6 ? 4 : 9));
    std::vector<uint8_t> before(pic->pLink, pic->pLink + 96);
    ASSERT_EQ(CopyLinkMap(pic, 4), 0);
    Dib d = ReadClipboard();
    ASSERT_EQ(d.width, 12);
    ASSERT_EQ(d.height, 8);
    for (int c = 0; c < 12; c++)
        for (int r = 0; r < 8; r++) {
            // One link cell spans 2 x 2 pixels, so it samples the picture at twice its
            // coordinates. The picture's own red is masked out, as red only says whether the cell
            // holds id 4; cells of id 9 get none.
            const uint32_t color = TestColor(c * 2, r * 2) & 0x00FFFF; // blue and green sampled
            EXPECT_EQ(d.at(c, r), (before[c * 8 + r] == 4 ? 0xFF0000u : 0u) | color);
        }
    ASSERT_EQ(PasteLinkMap(pic, 4), 0);
    EXPECT_EQ(pic->linkRows, 12);
    EXPECT_EQ(pic->linkRowLength, 8);
    // The id 9 cells had no red on the clipboard, so they survive only because the paste keeps
    // other ids.
    EXPECT_EQ(memcmp(before.data(), pic->pLink, 96), 0);
}

TEST_F(Clipboard, AnAllBlackPasteRemovesOneIdAndKeepsTheOthers) {
    const int i = AddImage(ELEM_SIDE, 10, 6);
    SvrImage *pic = ctx->images[i].pImage;
    pic->linkRows = 10;
    pic->linkRowLength = 6;
    pic->pLink = (uint8_t *)calloc(60, 1);
    for (int k = 0; k < 60; k++) pic->pLink[k] = (uint8_t)(k % 4 == 0 ? 7 : k % 4 == 1 ? 2 : 0);
    // Green and blue are full to show that only red counts. Without red, the paste clears id 7 and
    // leaves id 2 alone.
    PutClipboard(10, 6, [](int, int) { return 0x00FFFFu; }); // no red anywhere
    ASSERT_EQ(PasteLinkMap(pic, 7), 0);
    for (int k = 0; k < 60; k++) EXPECT_EQ(pic->pLink[k], k % 4 == 1 ? 2 : 0);
}

TEST_F(Clipboard, PasteLinkMapTakesTheClipboardSizeAndTheRedArea) {
    const int i = AddImage(ELEM_SIDE, 10, 6);
    SvrImage *pic = ctx->images[i].pImage;
    ASSERT_EQ(pic->pLink, nullptr);
    // The faintest red, 1 of 255, already marks a cell. The picture starts without a link plane,
    // so the new one takes the clipboard's 5 x 3 and not the picture's 10 x 6.
    PutClipboard(5, 3, [](int x, int y) { return x == 4 && y == 0 ? 0x010000u : 0u; });
    ASSERT_EQ(PasteLinkMap(pic, 12), 0);
    ASSERT_EQ(pic->linkRows, 5);
    ASSERT_EQ(pic->linkRowLength, 3);
    for (int c = 0; c < 5; c++)
        for (int r = 0; r < 3; r++) EXPECT_EQ(pic->pLink[c * 3 + r], c == 4 && r == 0 ? 12 : 0);
}

TEST_F(Clipboard, LinkMapsOfEightBitPicturesAreRefused) {
    const int i = AddImage8(ELEM_SIDE, 4, 4, 8);
    plat_test_clear_messages();
    EXPECT_EQ(CopyLinkMap(ctx->images[i].pImage, 1), 100);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_text(0), "8 bit source images for hotlinks not supported");
    EXPECT_EQ(CopyLinkMap(nullptr, 1), 100);
}
