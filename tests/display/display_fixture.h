// A headless window for the display tests, with its kernel window record.
#ifndef DISPLAY_FIXTURE_H
#define DISPLAY_FIXTURE_H

#include <gtest/gtest.h>

#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <cstdint>

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a window with the given client size on a display of `bits`, and the kernel
    // record for it (SvrWinOpen and a true-colour SvrWinPalette done).
    void open(int width, int height, int bits, int32_t numColors = 0);
    // A 4-byte output image of the window's size, its plane allocated and black.
    SvrImage *true_colour_image();
    // Colour of screen pixel (x, y) of the window, 0xRRGGBB.
    uint32_t shown(int x, int y) const { return plat_test_pixel(window, x, y); }

    PlatWindow *window = nullptr;
    SvrWindow win{};
    SvrImage *image = nullptr;
};

// Pixel (x, y from the top) of a bottom-up output image.
uint8_t *pixel_at(SvrImage *img, int x, int y);

#endif
