// What SvrWinCopy draws into a window at every display depth, read back from the
// headless framebuffer.
#include "display_fixture.h"

#include "core/module.h"
#include "display/window_output.h"

#include <cstring>

namespace {

uint32_t rgb(int r, int g, int b) {
    return (uint32_t)(r << 16 | g << 8 | b);
}

// Fills a 4-byte image with colours that differ in every pixel.
void pattern(SvrImage *img) {
    for (int y = 0; y < img->nRows; ++y)
        for (int x = 0; x < img->rowLength; ++x) {
            uint8_t *p = pixel_at(img, x, y);
            // Bytes run blue, green, red. Blue depends on the column and green on the row, so
            // swapped axes, a flipped picture or exchanged channels all show. Blue stays below 256
            // up to column 6 (243).
            p[0] = (uint8_t)(40 * x + 3), p[1] = (uint8_t)(50 * y + 5), p[2] = (uint8_t)(x * y + 7);
        }
}

// How a 5-bit field shows at 8 bits.
int expand5(int v) {
    // The top bits are repeated below the field so that full scale stays full: 31 gives 248 | 7 =
    // 255, 8 gives 64 | 2 = 66 and 9 gives 72 | 2 = 74.
    return v << 3 | v >> 2;
}

} // namespace

TEST_F(DisplayTest, TrueColourShownDirectlyAt32And24Bits) {
    for (int bits : {32, 24}) {
        // The framework has already run SetUp once. Running it again for each depth gives that
        // depth a fresh platform and window class.
        SetUp();
        open(5, 3, bits); // odd width: 24-bit rows are padded
        SvrImage *img = true_colour_image();
        pattern(img);
        ASSERT_EQ(SvrWinCopy(&win, img), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const uint8_t *p = pixel_at(img, x, y);
                ASSERT_EQ(shown(x, y), rgb(p[2], p[1], p[0]))
                    << bits << " bits at " << x << "," << y;
            }
        TearDown();
        // TearDown frees the image and the record's blocks but leaves the members as they were.
        // The framework calls it once more after the body, so both are emptied here to avoid a
        // double free.
        image = nullptr;
        win = SvrWindow{};
    }
}

TEST_F(DisplayTest, PictureDrawnAtTheWindowOffset) {
    open(8, 6, 32);
    SvrImage *img = nullptr;
    // A copy of the record with a smaller size makes SvrCreateImage build a 3 x 2 picture for the
    // 8 x 6 window.
    SvrWindow small = win;
    small.width = 3, small.height = 2;
    ASSERT_EQ(SvrCreateImage(&small, &img), 0);
    img->pColor = (uint8_t *)calloc(1, img->colorSize);
    memset(img->pColor, 0xFF, img->colorSize);
    win.x = 4, win.y = 3;
    ASSERT_EQ(SvrWinCopy(&win, img), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The picture covers columns 4 to 6 and rows 3 to 4; around it the class background
            // must survive.
            bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
            EXPECT_EQ(shown(x, y), inside ? 0xFFFFFFu : rgb(1, 2, 3)) << x << "," << y;
        }
    // This image is a local and not the fixture's member, so TearDown does not release it.
    SvrImageFree(img);
    free(img);
}

TEST_F(DisplayTest, Rgb555WithErrorCarryAt16Bits) {
    // The odd width matters: the bottom row ends on an uncarried 8, so the top row starts with 9
    // only if the remainder crosses the row end.
    open(3, 2, 16);
    SvrImage *img = true_colour_image();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t *p = pixel_at(img, x, y);
            p[0] = 70, p[1] = 0, p[2] = 255; // blue carries, red is exact
        }
    ASSERT_EQ(SvrWinCopy(&win, img), 0);
    // The remainder runs on from the bottom row (memory row 0) into the top row.
    const int bottom[] = {8, 9, 8}, top[] = {9, 8, 9};
    for (int x = 0; x < 3; ++x) {
        // Screen row 1 is the bottom one. Blue fields 8 and 9 show as 66 and 74, while red 31
        // shows as 255.
        EXPECT_EQ(shown(x, 1), rgb(255, 0, expand5(bottom[x]))) << x;
        EXPECT_EQ(shown(x, 0), rgb(255, 0, expand5(top[x]))) << x;
    }
}

TEST_F(DisplayTest, FirstCopyOfANewSizeMeasuresBothWays) {
    for (int bits : {16, 24}) {
        SetUp();
        open(5, 4, bits);
        SvrImage *img = true_colour_image();
        pattern(img);
        // The draw counter keeps running, so the checks use differences from this reading.
        long before = svr_copy_draw_count();
        ASSERT_EQ(SvrWinCopy(&win, img), 0);
        EXPECT_EQ(svr_copy_draw_count() - before, 2) << "measured: drawn twice";
        EXPECT_NE(svr_copy_mode(), 0);
        ASSERT_EQ(SvrWinCopy(&win, img), 0);
        EXPECT_EQ(svr_copy_draw_count() - before, 3) << "then once per copy";

        // The converted copy (the headless clock makes both ways equally fast) is
        // what stays on the screen, again and again.
        ASSERT_EQ(svr_copy_mode(), 2);
        uint32_t first = shown(1, 2);
        ASSERT_EQ(SvrWinCopy(&win, img), 0);
        EXPECT_EQ(shown(1, 2), first) << "the converted pixels are not converted twice";

        // A new size of the timed window measures again.
        ASSERT_EQ(SvrWinResize(&win, 6, 4), 0);
        plat_window_move(window, 0, 0, 6, 4);
        ASSERT_EQ(SvrImageSize(img, 6, 4), 0);
        img->pColor = (uint8_t *)calloc(1, img->colorSize);
        // With both pointers on the new plane, the image is back in the state true_colour_image()
        // sets up, with no converted plane of its own.
        img->pColor2 = img->pColor, img->frameDrawn = 1;
        before = svr_copy_draw_count();
        ASSERT_EQ(SvrWinCopy(&win, img), 0);
        EXPECT_EQ(svr_copy_draw_count() - before, 2);
        TearDown();
        image = nullptr;
        win = SvrWindow{};
    }
}

TEST_F(DisplayTest, MidGreyDitheredToCubeIndex41At8Bits) {
    open(4, 2, 8);
    ASSERT_EQ(SvrWinPalette(&win, 0, nullptr), 0);
    SvrPanorama pano{};
    // An empty panorama has no planes to translate. The call is needed because it turns the colour
    // table behind the header into the index table for drawing palette pixels.
    ASSERT_EQ(SvrSetColors(&pano, &win), 0);
    SvrImage *img = true_colour_image();
    memset(img->pColor, 128, img->colorSize);
    ASSERT_EQ(SvrWinCopy(&win, img), 0);
    // The dithered indices go to a plane of their own, so the true-colour source stays available
    // for the next copy.
    ASSERT_NE(img->pColor2, img->pColor);
    // Memory row 0, column 0 is the bottom left pixel, dither value 0.
    EXPECT_EQ(img->pColor2[0], win.colorMap[41]);
    EXPECT_EQ(shown(0, 1), rgb(170, 170, 85)) << "cube colour 16 * 2 + 4 * 2 + 1";
    // Elsewhere the dither mixes neighbouring cube colours around the grey.
    for (int x = 0; x < 4; ++x) {
        uint32_t c = shown(x, 0);
        for (int shift : {16, 8, 0}) {
            // Cube levels are multiples of 85, and 128 lies between 85 and 170. A channel at 0 or
            // 255 would mean the dither had moved by more than one level.
            int v = (int)(c >> shift & 255);
            EXPECT_TRUE(v == 85 || v == 170) << x << ": " << std::hex << c;
        }
    }
}

TEST_F(DisplayTest, PaletteImagesDrawnThroughTheLogicalPalette) {
    // An 8-bit panorama's colours on an 8-bit and on a true-colour display.
    const uint8_t palette[3 * 6] = {200, 0, 10, 0, 30, 0, 0, 0, 250, 0, 40, 0, 90, 0, 90, 0, 90, 0};
    for (int bits : {8, 32}) {
        SetUp();
        open(4, 2, bits, 3);
        ASSERT_EQ(SvrWinPalette(&win, 3, palette), 0);
        SvrPanorama pano{};
        ASSERT_EQ(SvrSetColors(&pano, &win), 0);
        ASSERT_EQ(SvrCreateImage(&win, &image), 0);
        // With three palette colours the image holds one byte per pixel, so the loop below stores
        // indices taken through colorMap instead of colours.
        ASSERT_EQ(image->bytesPerPixel, 1);
        image->pColor = (uint8_t *)calloc(1, image->colorSize);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) *pixel_at(image, x, y) = (uint8_t)win.colorMap[(x + y) % 3];
        ASSERT_EQ(SvrWinCopy(&win, image), 0);
        const uint32_t want[3] = {rgb(200, 10, 30), rgb(0, 250, 40), rgb(90, 90, 90)};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(shown(x, y), want[(x + y) % 3]) << bits << " bits";
        TearDown();
        image = nullptr;
        win = SvrWindow{};
    }
}

TEST_F(DisplayTest, WindowRecordStatuses) {
    SvrWindow none{};
    EXPECT_EQ(SvrWinOpen(nullptr, 10, 10, 0, nullptr), 17);
    EXPECT_EQ(SvrWinOpen(&none, 10, 10, 0, nullptr), 17) << "no window handle";
    open(8, 6, 32);
    const uint8_t entry[6] = {};
    struct Case {
        int w, h, count;
        const uint8_t *palette;
        SvrStatus want;
    } cases[] = {{1, 10, 0, nullptr, 16},   {10, 1, 0, nullptr, 16},  {10, 10, 257, entry, 16},
                 {10, 10, -1, nullptr, 16}, {10, 10, 2, nullptr, 17}, {2, 2, 1, entry, 0}};
    // The sides must be at least 2 and the count from 0 to 256, else 16; a count without a palette
    // gives 17. The last case succeeds and leaves the record at 2 x 2, which the resize checks
    // build on.
    for (const Case &c : cases)
        EXPECT_EQ(SvrWinOpen(&win, c.w, c.h, c.count, c.palette), c.want) << c.w << "x" << c.h;
    EXPECT_EQ(win.hInstance, svr_module());

    EXPECT_EQ(SvrWinResize(&win, 2049, 100), 16);
    EXPECT_EQ(SvrWinResize(&win, 100, 1), 16);
    EXPECT_EQ(win.width, 2) << "previous size kept";
    EXPECT_EQ(SvrWinResize(&win, 2048, 2), 0);
    EXPECT_EQ(win.width, 2048);
    // Resizing a null record counts as success, unlike opening, copying or closing one, which
    // return 17.
    EXPECT_EQ(SvrWinResize(nullptr, 10, 10), 0);

    SvrImage img{};
    EXPECT_EQ(SvrWinCopy(nullptr, &img), 17);
    EXPECT_EQ(SvrWinCopy(&win, nullptr), 17);
    EXPECT_EQ(SvrWinCopy(&win, &img), 0) << "no pixels: nothing drawn";
    uint8_t px[16] = {};
    // 2 x 2 pixels of 4 bytes fill the 16-byte plane exactly, so lowering colorSize to 8 further
    // down makes it too small.
    img.pColor = px, img.rowLength = 2, img.nRows = 2, img.bytesPerPixel = 4, img.colorSize = 16;
    // Only the copy loses its header; win keeps the pointer, so TearDown can still free the block.
    SvrWindow bare = win;
    bare.bmi = nullptr;
    EXPECT_EQ(SvrWinCopy(&bare, &img), 0) << "no header yet: nothing drawn";
    img.colorSize = 8;
    EXPECT_EQ(SvrWinCopy(&win, &img), 17) << "plane smaller than the picture";
    // None of the copies above may have painted, so the background is still there.
    EXPECT_EQ(shown(0, 0), rgb(1, 2, 3));

    EXPECT_EQ(SvrWinClose(nullptr), 17);
    EXPECT_EQ(SvrWinClose(&win), 0);
    EXPECT_EQ(win.hPalette, nullptr);
}
