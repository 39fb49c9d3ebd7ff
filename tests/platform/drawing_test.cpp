// Lines, rectangles, inverting, patterns, clipping and text in the framebuffer.
#include "platform_fixture.h"

namespace {
class Drawing : public PlatformTest {
  protected:
    // The framebuffer as rows of characters: '.' white, '#' the colour, 'x' anything else.
    std::vector<std::string> picture(PlatWindow *w, PlatColor ink) {
        int width, height;
        plat_window_client_size(w, &width, &height);
        std::vector<std::string> rows;
        for (int y = 0; y < height; y++) {
            std::string row;
            for (int x = 0; x < width; x++) {
                uint32_t p = plat_test_pixel(w, x, y);
                // White is tested before the ink, so a picture asked for in white ink would show
                // dots and no '#'. The match is exact, so a blended shade comes out as 'x'.
                row += p == 0xFFFFFF ? '.' : p == ink ? '#' : 'x';
            }
            rows.push_back(row);
        }
        return rows;
    }
};
} // namespace

TEST_F(Drawing, LinesLeaveOutTheirEndPointAndFollowThePen) {
    PlatWindow *w = open_window(6, 4);
    PlatDC *dc = plat_dc_get(w);
    plat_dc_set_pen(dc, 0xFF0000, 1);
    plat_dc_line(dc, 0, 0, 5, 0);
    // Two rows down over five columns: the exact heights at x = 0 to 4 are 1, 1.4, 1.8, 2.2 and
    // 2.6, which round to rows 1, 1, 2, 2 and 3. The end point (5, 3) stays white.
    plat_dc_line(dc, 0, 1, 5, 3);
    EXPECT_EQ(picture(w, 0xFF0000),
              (std::vector<std::string>{"#####.", "##....", "..##..", "....#."}));
}

TEST_F(Drawing, InvertingTwiceRestoresAndRectanglesFillFrameAndPattern) {
    PlatWindow *w = open_window(8, 8);
    PlatDC *dc = plat_dc_get(w);
    // Right and bottom are exclusive, so inner covers columns and rows 2 to 5.
    PlatRect all = {0, 0, 8, 8}, inner = {2, 2, 6, 6};
    plat_dc_fill_rect(dc, &all, 0x102030);
    plat_dc_invert_rect(dc, &inner);
    // Inverting flips every colour bit: 0xFFFFFF - 0x102030 = 0xEFDFCF.
    EXPECT_EQ(plat_test_pixel(w, 3, 3), 0xEFDFCFu);
    plat_dc_invert_rect(dc, &inner);
    plat_dc_invert_line(dc, 0, 7, 8, 7); // a rubber band drawn and erased
    plat_dc_invert_line(dc, 0, 7, 8, 7);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_EQ(plat_test_pixel(w, x, y), 0x102030u);

    plat_dc_fill_rect(dc, &all, 0xFFFFFF);
    plat_dc_frame_rect(dc, &inner, 0x0000FF);
    // One byte per row, with the high bit leftmost: 0xAA is 10101010 and draws "#.#.#.#.". Set
    // bits take the first colour and clear bits the second. The band is two rows high, so the
    // first two bytes decide the result.
    const uint8_t checks[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    PlatRect band = {0, 0, 8, 2};
    plat_dc_fill_pattern(dc, &band, checks, 0x0000FF, 0xFFFFFF);
    EXPECT_EQ(picture(w, 0x0000FF),
              (std::vector<std::string>{"#.#.#.#.", ".#.#.#.#", "..####..", "..#..#..", "..#..#..",
                                        "..####..", "........", "........"}));
}

TEST_F(Drawing, ClipRegionsLimitEveryKindOfDrawing) {
    PlatWindow *w = open_window(6, 3);
    PlatDC *dc = plat_dc_get(w);
    // The clip is the union of both parts: columns 0 and 1 in every row, plus columns 4 and 5 in
    // row 1.
    PlatRect parts[2] = {{0, 0, 2, 3}, {4, 1, 6, 2}};
    plat_dc_set_clip(dc, parts, 2);
    PlatRect all = {0, 0, 6, 3};
    plat_dc_fill_rect(dc, &all, 0);
    EXPECT_EQ(picture(w, 0), (std::vector<std::string>{"##....", "##..##", "##...."}));
    // Null with a count of 0 lifts the clip. Without this the white fill would miss the black
    // pixels outside the next clip.
    plat_dc_set_clip(dc, nullptr, 0);
    plat_dc_fill_rect(dc, &all, 0xFFFFFF);
    plat_dc_set_clip(dc, parts + 1, 1);
    plat_dc_set_pen(dc, 0, 1);
    plat_dc_line(dc, 0, 1, 6, 1);
    EXPECT_EQ(picture(w, 0), (std::vector<std::string>{"......", "....##", "......"}));
}

TEST_F(Drawing, TextInksPixelsWithinItsMeasuredBox) {
    PlatWindow *w = open_window(120, 30);
    PlatDC *dc = plat_dc_get(w);
    int tw, th;
    plat_dc_text_size(dc, "TsvEdit", &tw, &th);
    ASSERT_GT(tw, 10);
    ASSERT_GT(th, 5);
    EXPECT_EQ(plat_dc_text(dc, 4, 2, "TsvEdit", 0), tw);
    // Text starts at (4, 2), so the measured box spans x from 4 to 3 + tw and y from 2 to 1 + th.
    // The test below widens it by one pixel on each side.
    int inked = 0, outside = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 120; x++) {
            if (plat_test_pixel(w, x, y) == 0xFFFFFF) continue;
            // Antialiasing may reach a pixel past the measured box.
            bool in_box = x >= 3 && x < 5 + tw && y >= 1 && y < 3 + th;
            (in_box ? inked : outside)++;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);
}
