// Pixel conversions of the window copy, checked against hand-computed values and
// against what the picture must look like on average.
#include <gtest/gtest.h>

#include "display/window_convert.h"

#include <cmath>
#include <vector>

namespace {

std::vector<uint8_t> flat(int w, int h, uint8_t blue, uint8_t green, uint8_t red) {
    std::vector<uint8_t> px(w * h * 4);
    for (int i = 0; i < w * h; ++i)
        px[4 * i] = blue, px[4 * i + 1] = green, px[4 * i + 2] = red, px[4 * i + 3] = 0x55;
    return px;
}

uint16_t pixel16(const std::vector<uint8_t> &out, size_t row, size_t rowBytes, int x) {
    return (uint16_t)(out[row * rowBytes + 2 * x] | out[row * rowBytes + 2 * x + 1] << 8);
}

} // namespace

TEST(WindowConvert, Rgb555CarriesTheRemainderAcrossRows) {
    // Blue 70 scales to 68: field 8 with 4 eighths left over, so every second pixel
    // (counting on across the row end) carries into 9. Red 255 is 31 exactly.
    const int w = 3, h = 2;
    std::vector<uint8_t> src = flat(w, h, 70, 0, 255);
    size_t rowBytes = svr_rgb555_row(w);
    ASSERT_EQ(rowBytes, 8u);
    std::vector<uint8_t> out(rowBytes * h, 0xCC);
    svr_convert_rgb555(src.data(), w * 4, w, h, out.data());
    const int blue[] = {8, 9, 8, 9, 8, 9};
    for (int i = 0; i < w * h; ++i)
        EXPECT_EQ(pixel16(out, i / w, rowBytes, i % w), 31 << 10 | blue[i]) << i;
    EXPECT_EQ(out[6] | out[7], 0) << "row padding";

    // Every channel carries on its own.
    std::vector<uint8_t> grey = flat(4, 1, 70, 70, 70);
    std::vector<uint8_t> g(svr_rgb555_row(4));
    svr_convert_rgb555(grey.data(), 16, 4, 1, g.data());
    EXPECT_EQ(pixel16(g, 0, 8, 0), 8 << 10 | 8 << 5 | 8);
    EXPECT_EQ(pixel16(g, 0, 8, 1), 9 << 10 | 9 << 5 | 9);
}

TEST(WindowConvert, OddWidthsArePadded) {
    EXPECT_EQ(svr_rgb555_row(5), 12u);   // 10 bytes and 2 of padding
    EXPECT_EQ(svr_packed24_row(5), 16u); // 15 and 1
    EXPECT_EQ(svr_packed24_row(4), 12u);

    const int w = 5, h = 3;
    std::vector<uint8_t> src(w * h * 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = (uint8_t)(i + 1);
    std::vector<uint8_t> out(svr_packed24_row(w) * h, 0xCC);
    svr_convert_packed24(src.data(), w * 4, w, h, out.data());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(out[y * 16 + 3 * x + c], src[(y * w + x) * 4 + c]);
        EXPECT_EQ(out[y * 16 + 15], 0);
    }
    // In place gives the same bytes.
    std::vector<uint8_t> inPlace = src;
    svr_convert_packed24(inPlace.data(), w * 4, w, h, inPlace.data());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), inPlace.begin()));
}

TEST(WindowConvert, DitherIntoTheColourCube) {
    int32_t cube[64];
    for (int i = 0; i < 64; ++i) cube[i] = i;
    // Mid grey at row 0, column 0 (matrix value 0): red 2, green 2, blue 1.
    std::vector<uint8_t> grey = flat(1, 1, 128, 128, 128);
    uint8_t out = 0;
    svr_dither_cube(grey.data(), 4, 1, 1, cube, &out, 4);
    EXPECT_EQ(out, 41);

    // Over a whole 8 x 8 tile the cube colours average to the input.
    for (int v : {0, 40, 128, 200, 255}) {
        std::vector<uint8_t> px = flat(8, 8, (uint8_t)v, (uint8_t)(255 - v), (uint8_t)v);
        std::vector<uint8_t> idx(8 * 8);
        svr_dither_cube(px.data(), 32, 8, 8, cube, idx.data(), 8);
        double sum[3] = {0, 0, 0};
        for (uint8_t i : idx)
            sum[0] += (i >> 4) * 85, sum[1] += (i >> 2 & 3) * 85, sum[2] += (i & 3) * 85;
        EXPECT_NEAR(sum[0] / 64, v, 3) << "red " << v;
        EXPECT_NEAR(sum[1] / 64, 255 - v, 3) << "green " << v;
        EXPECT_NEAR(sum[2] / 64, v, 3) << "blue " << v;
    }

    // Output rows are as far apart as asked; the translation goes through the cube table.
    for (int i = 0; i < 64; ++i) cube[i] = 100 + i;
    std::vector<uint8_t> white = flat(3, 2, 255, 255, 255);
    std::vector<uint8_t> rows(2 * 4, 0xCC);
    svr_dither_cube(white.data(), 12, 3, 2, cube, rows.data(), 4);
    const std::vector<uint8_t> want = {163, 163, 163, 0xCC, 163, 163, 163, 0xCC};
    EXPECT_EQ(rows, want);
}
