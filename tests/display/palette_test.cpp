// Palette building and the translation of a panorama's 8-bit planes, against
// hand-computed tables.
#include "display_fixture.h"

#include "core/alloc.h"
#include "tsvplat_test.h"

#include <cstring>
#include <vector>

namespace {

uint32_t get32(const uint8_t *p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Kernel palette entries (r, g, b as 16-bit values v * 257).
std::vector<uint8_t> kernel_palette(std::initializer_list<int> rgb) {
    std::vector<uint8_t> out;
    for (int v : rgb) out.push_back((uint8_t)v), out.push_back((uint8_t)v);
    return out;
}

} // namespace

TEST_F(DisplayTest, PaletteOfAnEightBitPanorama) {
    open(4, 4, 8, 4);
    // Entry 2 repeats entry 0: the nearest index of both is 0.
    std::vector<uint8_t> pal = kernel_palette({255, 0, 0, 0, 255, 0, 255, 0, 0, 10, 20, 250});
    ASSERT_EQ(SvrWinPalette(&win, 4, pal.data()), 0);
    ASSERT_NE(win.bmi, nullptr);
    EXPECT_EQ(get32(win.bmi), 40u);
    EXPECT_EQ(win.bmi[12], 1) << "planes";
    EXPECT_EQ(win.bmi[14], 8) << "bit count";
    const uint8_t *table = win.bmi + 40;
    const uint8_t wantTable[16] = {0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 250, 20, 10, 0};
    EXPECT_EQ(memcmp(table, wantTable, 16), 0);
    ASSERT_NE(win.hPalette, nullptr);
    EXPECT_EQ(plat_palette_size(win.hPalette), 4);
    PlatPaletteEntry e[4];
    ASSERT_EQ(plat_palette_entries(win.hPalette, 0, 4, e), 4);
    EXPECT_EQ(e[3].blue, 250);
    EXPECT_EQ(e[3].flags, PLAT_PC_NOCOLLAPSE);
    ASSERT_NE(win.colorMap, nullptr);
    const int32_t wantMap[4] = {0, 1, 0, 3};
    EXPECT_EQ(memcmp(win.colorMap, wantMap, sizeof wantMap), 0);

    // The panorama's planes are translated once, in place; the table becomes an index table.
    SvrPanorama pano{};
    pano.nColors = 4;
    SvrImage pan{}, top{}, frames{};
    SvrSprite sprite{};
    std::vector<uint8_t> panPlane = {0, 1, 2, 0xEE, 3, 2, 2, 0xEE}; // 3 x 2, stride 4
    std::vector<uint8_t> topPlane = {2, 3}, framePlane = {3, 2, 1, 0};
    pan.rowLength = 3, pan.nRows = 2, pan.bytesPerPixel = 1, pan.stride = 4;
    pan.pColor = panPlane.data();
    top.rowLength = 2, top.nRows = 1, top.bytesPerPixel = 1, top.stride = 2;
    top.pColor = topPlane.data();
    frames.rowLength = 4, frames.nRows = 1, frames.bytesPerPixel = 1, frames.stride = 4;
    frames.pColor = framePlane.data();
    sprite.pFrames = &frames;
    pano.pPanImage = &pan, pano.pTopImage = &top, pano.pBottomImage = &top; // shared: once
    pano.pSprites[0] = &sprite, pano.nSprites = 1;
    // The panorama's colours were realised into the system palette before.
    PlatDC *screen = plat_dc_screen();
    PlatPalette *previous = plat_dc_select_palette(screen, win.hPalette, 0);
    ASSERT_GT(plat_dc_realize_palette(screen), 0);
    plat_dc_select_palette(screen, previous, 0);
    ASSERT_EQ(SvrSetColors(&pano, &win), 0);
    EXPECT_EQ(panPlane, (std::vector<uint8_t>{0, 1, 0, 0xEE, 3, 0, 0, 0xEE}))
        << "every pixel of every row; the padding untouched";
    EXPECT_EQ(topPlane, (std::vector<uint8_t>{0, 3}));
    EXPECT_EQ(framePlane, (std::vector<uint8_t>{3, 0, 1, 0}));
    for (int k = 0; k < 256; ++k) {
        uint16_t v;
        memcpy(&v, table + 2 * k, 2);
        ASSERT_EQ(v, k);
    }
    // The system palette was emptied for the next realisation: only black beside the
    // static colours.
    for (int i = 10; i < 246; ++i) {
        PlatPaletteEntry s = plat_test_system_palette(i);
        ASSERT_EQ(s.red | s.green | s.blue, 0) << i;
    }
}

TEST_F(DisplayTest, ColourCubeForTrueColourPanoramas) {
    open(4, 4, 8);
    ASSERT_EQ(SvrWinPalette(&win, 0, nullptr), 0);
    ASSERT_NE(win.hPalette, nullptr);
    EXPECT_EQ(plat_palette_size(win.hPalette), 64);
    const uint8_t *table = win.bmi + 40;
    // Entry 16 r + 4 g + b holds (85 r, 85 g, 85 b) as blue, green, red.
    const uint8_t entry27[4] = {3 * 85, 2 * 85, 1 * 85, 0}; // r 1, g 2, b 3
    EXPECT_EQ(memcmp(table + 4 * 27, entry27, 4), 0);
    EXPECT_EQ(win.colorMap[63], plat_palette_nearest(win.hPalette, PLAT_RGB(255, 255, 255)));
    EXPECT_EQ(win.colorMap[63], 63);
    EXPECT_EQ(win.colorMap[0], 0);

    // A true-colour panorama is not touched, but the table still becomes an index table.
    SvrPanorama pano{};
    SvrImage pan{};
    uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    pan.rowLength = 2, pan.nRows = 1, pan.bytesPerPixel = 4, pan.pColor = px;
    pano.pPanImage = &pan;
    ASSERT_EQ(SvrSetColors(&pano, &win), 0);
    const uint8_t same[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(memcmp(px, same, 8), 0);
    uint16_t v;
    memcpy(&v, table + 2 * 27, 2);
    EXPECT_EQ(v, 27);
}

TEST_F(DisplayTest, PaletteStatusesAndHeaderOnlyCases) {
    open(4, 4, 24);
    EXPECT_EQ(SvrWinPalette(nullptr, 0, nullptr), 17);
    const uint8_t *bmi = win.bmi;
    EXPECT_EQ(SvrWinPalette(&win, 300, nullptr), 16);
    EXPECT_EQ(win.bmi, bmi) << "unchanged";
    EXPECT_EQ(SvrWinPalette(&win, -1, nullptr), 16);
    EXPECT_EQ(SvrWinPalette(&win, 2, nullptr), 17);

    // True colour on a 24-bit display: the header and nothing else.
    ASSERT_EQ(SvrWinPalette(&win, 0, nullptr), 0);
    ASSERT_NE(win.bmi, nullptr);
    EXPECT_EQ(win.bmi[14], 8);
    EXPECT_EQ(win.hPalette, nullptr);
    EXPECT_EQ(win.colorMap, nullptr);

    // The header block cannot be allocated: a message box and status 17.
    plat_test_clear_messages();
    svr_test_fail_alloc(1);
    EXPECT_EQ(SvrWinPalette(&win, 0, nullptr), 17);
    svr_test_fail_alloc(0);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "WndProc");
    EXPECT_STREQ(plat_test_message_text(0), "Could allocate not memory for bmi(1)");

    EXPECT_EQ(SvrSetColors(nullptr, &win), 7);
    SvrPanorama pano{};
    EXPECT_EQ(SvrSetColors(&pano, &win), 17) << "the header block is gone";

    // The viewer's order calls it on a deep display too: no palette, nothing translated.
    ASSERT_EQ(SvrWinPalette(&win, 0, nullptr), 0);
    SvrImage pan{};
    uint8_t px[4] = {9, 8, 7, 6};
    pan.rowLength = 4, pan.nRows = 1, pan.bytesPerPixel = 1, pan.pColor = px;
    pano.pPanImage = &pan, pano.nColors = 10;
    EXPECT_EQ(SvrSetColors(&pano, &win), 0);
    const uint8_t same[4] = {9, 8, 7, 6};
    EXPECT_EQ(memcmp(px, same, 4), 0);
    uint16_t v;
    memcpy(&v, win.bmi + 40 + 2 * 200, 2);
    EXPECT_EQ(v, 200);
}

TEST(Palette, GetPaletteCopiesTheEntries) {
    SvrPanorama pano{};
    uint8_t map[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    pano.nColors = 2, pano.pColorMap = map;
    int32_t count = -1;
    uint8_t out[256 * 6] = {};
    EXPECT_EQ(SvrGetPalette(&pano, &count, out), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(memcmp(out, map, 12), 0);
    pano.nColors = 0, pano.pColorMap = nullptr;
    EXPECT_EQ(SvrGetPalette(&pano, &count, out), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(SvrGetPalette(nullptr, &count, out), 7);
}
