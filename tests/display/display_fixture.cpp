/*
 * Gives a display test a headless platform, a window and the kernel record for it, and takes them
 * down again. SetUp resets the platform and registers the class that open() needs to create its
 * window. open() leaves the record ready for true colour, which true_colour_image() relies on to
 * size its image. TearDown releases what the members still hold, so a test that tears down by hand
 * must empty them.
 */
#include "display_fixture.h"

#include "core/alloc.h"
#include "display/window_output.h"
#include "tsvplat_test.h"

#include <cstdlib>

void DisplayTest::SetUp() {
    plat_test_reset();
    svr_copy_reset();
    // The colour (1, 2, 3) is the window background, which tests look for where nothing may have
    // been drawn.
    PlatWindowClass cls{"DisplayTestClass",        plat_default_proc, 0, nullptr, 0, 0,
                        (int32_t)PLAT_RGB(1, 2, 3)};
    ASSERT_EQ(plat_class_register(&cls), 0);
}

void DisplayTest::TearDown() {
    if (image) {
        SvrImageFree(image);
        free(image);
    }
    SvrWinClose(&win);
    free(win.bmi);
    free(win.colorMap);
    plat_test_reset();
    plat_test_set_display_bits(32);
}

void DisplayTest::open(int width, int height, int bits, int32_t numColors) {
    plat_test_set_display_bits(bits);
    window = plat_window_create("DisplayTestClass", "Display", PLAT_WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr);
    // A failed ASSERT returns from open() only; the calling test carries on.
    ASSERT_NE(window, nullptr);
    int cw = 0, ch = 0;
    plat_window_client_size(window, &cw, &ch);
    ASSERT_EQ(cw, width);
    ASSERT_EQ(ch, height);
    win.hWnd = window;
    win.displayBits = bits;
    win.numColors = numColors;
    ASSERT_EQ(SvrWinOpen(&win, width, height, 0, nullptr), 0);
    ASSERT_EQ(SvrWinPalette(&win, 0, nullptr), 0);
}

SvrImage *DisplayTest::true_colour_image() {
    EXPECT_EQ(SvrCreateImage(&win, &image), 0);
    image->pColor = (uint8_t *)svr_calloc(1, image->colorSize);
    image->pColor2 = image->pColor;
    image->frameDrawn = 1;
    return image;
}

uint8_t *pixel_at(SvrImage *img, int x, int y) {
    // Memory row 0 is the bottom line: with 3 rows, a stride of 20 and 4 bytes per pixel, pixel
    // (1, 0) lies at 2 * 20 + 4 = 44.
    return img->pColor + (size_t)(img->nRows - 1 - y) * img->stride +
           (size_t)x * img->bytesPerPixel;
}
