// Sprite composition into a rendered view: placement, sampling, depth test, paint
// levels and colour keys, and the pixel-format combinations.
#include <gtest/gtest.h>

#include "tsv32.h"
#include "tsvplat.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A picture stored transposed, as the readers store sprite frames: `cols` stored rows
// of `rows` pixels; pixel (column c, row r from the top) at stored row c, position r.
struct Sprite {
    SvrImage img{};
    std::vector<uint8_t> plane, depth, map;
    Sprite(int cols, int rows, int bpp) {
        img.rowLength = rows;
        img.nRows = cols;
        img.bytesPerPixel = bpp;
        img.stride = rows * bpp;
        img.colorSize = img.stride * cols;
        plane.assign(img.colorSize, 0);
        img.pColor = plane.data();
        img.paintLevel = 1;
    }
    uint8_t *at(int c, int r) { return &plane[c * img.stride + r * img.bytesPerPixel]; }
    void set_map(std::vector<uint8_t> entries) { // r, g, b per entry
        map.clear();
        for (size_t i = 0; i + 2 < entries.size(); i += 3)
            for (int k = 0; k < 3; ++k) map.push_back(entries[i + k]), map.push_back(0);
        img.pColorMap = map.data();
        img.nColors = (int)(entries.size() / 3);
    }
};

// An output image: screen rows bottom-up, as the renderers write them.
struct View {
    SvrImage img{};
    std::vector<uint8_t> plane, depth;
    View(int w, int h, int bpp, uint8_t fill) {
        img.rowLength = w;
        img.nRows = h;
        img.bytesPerPixel = bpp;
        img.stride = (w * bpp + 3) & ~3;
        img.colorSize = img.stride * h;
        plane.assign(img.colorSize, fill);
        img.pColor = plane.data();
    }
    // Screen pixel (x, y), y from the top.
    uint8_t *at(int x, int y) {
        return &plane[(img.nRows - 1 - y) * img.stride + x * img.bytesPerPixel];
    }
    void add_depth(uint8_t value) {
        depth.assign(img.rowLength * img.nRows, value);
        img.pDepth = depth.data();
    }
    uint8_t &depth_at(int x, int y) { return depth[(img.nRows - 1 - y) * img.rowLength + x]; }
};

// Fills a 4-byte sprite with a colour that names the picture position.
void label(Sprite &s) {
    for (int c = 0; c < s.img.nRows; ++c)
        for (int r = 0; r < s.img.rowLength; ++r) {
            uint8_t *p = s.at(c, r);
            p[0] = (uint8_t)(10 + c), p[1] = (uint8_t)(20 + r), p[2] = 200, p[3] = 7;
        }
}

} // namespace

TEST(ImageAdd, PicturePlacedUprightAndScaled) {
    Sprite s(2, 2, 4);
    label(s);
    View v(10, 8, 4, 0);
    ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 5, 4, 2.0f, 0, 0, nullptr, nullptr), 0);
    // At scale 2 the 2 x 2 picture covers the 4 x 4 block around the centre.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint8_t *p = v.at(x, y);
            bool inside = x >= 3 && x < 7 && y >= 2 && y < 6;
            if (!inside) {
                EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
                continue;
            }
            int c = (x - 3) / 2, r = (y - 2) / 2;
            EXPECT_EQ(p[0], 10 + c) << x << "," << y;
            EXPECT_EQ(p[1], 20 + r) << x << "," << y;
            EXPECT_EQ(p[3], 7) << "4-byte pixels are copied whole";
        }
}

TEST(ImageAdd, ClippedAgainstBothImages) {
    struct Case {
        int cx, cy;
        float scale;
    } cases[] = {{0, 0, 3.0f},    {9, 7, 3.0f},    {-3, 4, 4.0f},           {12, 4, 2.0f},
                 {5, -100, 1.0f}, {5, 4, 1000.0f}, {-2000000000, 5, 1e30f}, {5, 4, 0.01f}};
    for (const Case &k : cases) {
        Sprite s(3, 4, 4);
        label(s);
        View v(10, 8, 4, 0);
        v.add_depth(0);
        EXPECT_EQ(SvrImageAdd(&s.img, &v.img, k.cx, k.cy, k.scale, 0, 9, nullptr, nullptr), 0);
        // Whatever is visible shows the sprite's pixels and nothing else.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint8_t *p = v.at(x, y);
                if (p[2] == 0) continue;
                EXPECT_EQ(p[2], 200);
                EXPECT_LT(p[0], 13);
                EXPECT_LT(p[1], 24);
            }
    }
    // Entirely left of the view: nothing drawn.
    Sprite s(3, 4, 4);
    label(s);
    View v(10, 8, 4, 0);
    EXPECT_EQ(SvrImageAdd(&s.img, &v.img, -20, 4, 1.0f, 0, 0, nullptr, nullptr), 0);
    for (uint8_t b : v.plane) ASSERT_EQ(b, 0);
}

TEST(ImageAdd, DepthTestAgainstTheView) {
    Sprite s(2, 2, 4);
    label(s);
    View v(6, 6, 4, 0);
    v.add_depth(50);
    v.depth_at(2, 2) = 200; // nearer than the sprite
    // Depth argument 100 for a sprite without depth plane.
    ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 3, 3, 1.0f, 0, 100, nullptr, nullptr), 0);
    EXPECT_EQ(v.at(2, 2)[2], 0) << "hidden behind the scene";
    EXPECT_EQ(v.depth_at(2, 2), 200);
    EXPECT_EQ(v.at(3, 3)[2], 200);
    EXPECT_EQ(v.depth_at(3, 3), 100) << "the view takes the sprite's depth";

    // A sprite depth plane wins over the argument; keyed-out pixels still set the depth.
    Sprite d(2, 2, 4);
    label(d);
    d.depth = {10, 150, 150, 150}; // picture (0, 0) far, the rest near
    d.img.pDepth = d.depth.data();
    d.img.chromaKey = 1;
    d.img.redLow = d.img.redHigh = 200, d.img.greenLow = 21, d.img.greenHigh = 21;
    d.img.blueLow = d.img.blueHigh = 11; // keys out picture (1, 1) only
    View w(6, 6, 4, 0);
    w.add_depth(100);
    ASSERT_EQ(SvrImageAdd(&d.img, &w.img, 3, 3, 1.0f, 0, 255, nullptr, nullptr), 0);
    EXPECT_EQ(w.at(2, 2)[2], 0) << "sprite depth 10 is behind the view's 100";
    EXPECT_EQ(w.depth_at(2, 2), 100);
    EXPECT_EQ(w.at(3, 2)[2], 200);
    EXPECT_EQ(w.at(3, 3)[2], 0) << "keyed out";
    EXPECT_EQ(w.depth_at(3, 3), 150);
}

TEST(ImageAdd, PaintLevelsAndColourKeys) {
    struct Case {
        const char *what;
        int srcLevel, dstLevel, dstKey;
        uint8_t dstFill;
        bool drawn;
    } cases[] = {
        {"sprite above the scene", 1, 0, 0, 90, true},
        {"equal levels draw nothing", 1, 1, 0, 90, false},
        {"below, scene without key", 0, 1, 0, 90, false},
        {"below, scene keyed at its colour", 0, 1, 1, 90, true},
        {"below, scene colour outside its key", 0, 1, 1, 120, false},
    };
    for (const Case &k : cases) {
        Sprite s(2, 2, 4);
        label(s);
        s.img.paintLevel = k.srcLevel;
        View v(4, 4, 4, k.dstFill);
        v.img.paintLevel = k.dstLevel;
        v.img.chromaKey = k.dstKey;
        v.img.redLow = v.img.greenLow = v.img.blueLow = 80;
        v.img.redHigh = v.img.greenHigh = v.img.blueHigh = 100;
        ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, nullptr), 0) << k.what;
        EXPECT_EQ(v.at(2, 2)[2] == 200, k.drawn) << k.what;
    }

    // The sprite's own key: black keyed out by the default bounds 0..0.
    Sprite s(2, 2, 4);
    label(s);
    memset(s.at(0, 1), 0, 4);
    s.img.chromaKey = 1;
    View v(4, 4, 4, 90);
    ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(v.at(1, 2)[0], 90) << "black sprite pixel lets the scene through";
    EXPECT_EQ(v.at(2, 2)[2], 200);
}

TEST(ImageAdd, FormatCombinations) {
    // 3-byte source into a 4-byte view: fourth byte 0.
    {
        Sprite s(2, 2, 3);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) s.at(c, r)[0] = 1, s.at(c, r)[1] = 2, s.at(c, r)[2] = 3;
        View v(4, 4, 4, 0xEE);
        ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, nullptr), 0);
        const uint8_t want[4] = {1, 2, 3, 0};
        EXPECT_EQ(memcmp(v.at(1, 1), want, 4), 0);
    }
    // 8-bit source into a 4-byte view: the map entry darkened to three quarters.
    {
        Sprite s(2, 2, 1);
        s.set_map({0, 0, 0, 200, 101, 7});
        memset(s.plane.data(), 1, s.plane.size());
        View v(4, 4, 4, 0xEE);
        ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, nullptr), 0);
        const uint8_t want[4] = {7 - 1, 101 - 25, 200 - 50, 0xEE};
        EXPECT_EQ(memcmp(v.at(1, 1), want, 4), 0);
    }
    // 8-bit source sharing the view's map: indices copied, black transparent with the key.
    {
        Sprite s(2, 2, 1);
        s.set_map({0, 0, 0, 10, 20, 30, 40, 50, 60});
        s.at(0, 0)[0] = 2, s.at(1, 0)[0] = 0, s.at(0, 1)[0] = 1, s.at(1, 1)[0] = 2;
        s.img.chromaKey = 1;
        s.img.redLow = s.img.redHigh = 99; // the range itself matches nothing
        View v(4, 4, 1, 9);
        ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, s.map.data()), 0);
        // Sampling shows picture rows 0..1 at screen rows 1..2, columns 1..2.
        EXPECT_EQ(*v.at(1, 1), 2);
        EXPECT_EQ(*v.at(2, 1), 9) << "black entry counts as transparent";
        EXPECT_EQ(*v.at(1, 2), 1);
        EXPECT_EQ(*v.at(2, 2), 2);
    }
    // 4-byte source into an 8-bit view: nearest map entry, then the window's index table.
    {
        Sprite s(2, 2, 4);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) {
                uint8_t *p = s.at(c, r);
                p[2] = c ? 250 : 5, p[1] = 5, p[0] = r ? 5 : 130; // red, green, blue
            }
        std::vector<uint8_t> map;
        for (uint8_t v : {0, 0, 0, 255, 0, 0, 0, 0, 128, 255, 0, 128})
            map.push_back(v), map.push_back(0);
        int32_t index[256] = {};
        index[0] = 40, index[1] = 41, index[2] = 42, index[3] = 43;
        SvrWindow win{};
        win.colorMap = index;
        win.numColors = 4;
        View v(4, 4, 1, 0);
        ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, &win, map.data()), 0);
        EXPECT_EQ(*v.at(1, 1), 42) << "dark blue";
        EXPECT_EQ(*v.at(2, 1), 43) << "red and blue";
        EXPECT_EQ(*v.at(1, 2), 40) << "near black";
        EXPECT_EQ(*v.at(2, 2), 41) << "red";
        // Without the window's index table the colour cannot be translated.
        EXPECT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1.0f, 0, 0, nullptr, map.data()), 17);
    }
}

TEST(ImageAdd, SpriteWithItsOwnMapIntoAPaletteView) {
    // The window's logical palette: black, green, red, dark red.
    const PlatPaletteEntry logical[4] = {
        {0, 0, 0, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {120, 0, 0, 0}};
    SvrWindow win{};
    win.hPalette = plat_palette_create(logical, 4);
    ASSERT_NE(win.hPalette, nullptr);

    // Columns of red and green: neighbours far apart in green are never mixed.
    Sprite s(4, 4, 1);
    s.set_map({250, 0, 0, 0, 240, 0, 245, 10, 0});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) *s.at(c, r) = c % 2;
    View v(8, 8, 1, 0);
    ASSERT_EQ(SvrImageAdd(&s.img, &v.img, 4, 4, 1.0f, 0, 0, &win, nullptr), 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) EXPECT_EQ(*v.at(x, y), (x - 2) % 2 ? 1 : 2) << x << "," << y;

    // Close colours are jittered into each other: every sample shows itself or its
    // neighbour one picture row down or one column right, and some do move.
    s.set_map({250, 0, 0, 130, 5, 0});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) *s.at(c, r) = (uint8_t)((c * 4 + r) * 7 % 3 % 2);
    auto shown = [&](int c, int r) { return *s.at(c, r) ? 3 : 2; };
    int moved = 0;
    for (int run = 0; run < 20; ++run) {
        View w(8, 8, 1, 0);
        ASSERT_EQ(SvrImageAdd(&s.img, &w.img, 4, 4, 1.0f, 0, 0, &win, nullptr), 0);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x) {
                int c = x - 2, r = y - 2, got = *w.at(x, y);
                bool ok = got == shown(c, r) || (r < 3 && c < 3 && got == shown(c, r + 1)) ||
                          (c < 3 && got == shown(c + 1, r));
                ASSERT_TRUE(ok) << x << "," << y;
                moved += got != shown(c, r);
            }
    }
    EXPECT_GT(moved, 0);

    // With TSV_JITTER_SEED the jitter repeats: the same seed, the same composition.
    auto composed = [&](const char *seed) {
        setenv("TSV_JITTER_SEED", seed, 1);
        std::vector<uint8_t> out;
        for (int run = 0; run < 4; ++run) {
            View w(8, 8, 1, 0);
            EXPECT_EQ(SvrImageAdd(&s.img, &w.img, 4, 4, 1.0f, 0, 0, &win, nullptr), 0);
            out.insert(out.end(), w.img.pColor, w.img.pColor + w.img.colorSize);
        }
        unsetenv("TSV_JITTER_SEED");
        return out;
    };
    const std::vector<uint8_t> first = composed("17"), other = composed("4242");
    EXPECT_EQ(composed("17"), first);
    EXPECT_NE(other, first);
    EXPECT_EQ(SvrImageAdd(&s.img, &v.img, 4, 4, 1.0f, 0, 0, nullptr, nullptr), 17)
        << "no palette to translate with";
    plat_palette_delete(win.hPalette);
}

TEST(ImageAdd, BadArguments) {
    Sprite s(2, 2, 4);
    View v(4, 4, 4, 0);
    SvrImage empty{};
    EXPECT_EQ(SvrImageAdd(nullptr, &v.img, 0, 0, 1, 0, 0, nullptr, nullptr), 17);
    EXPECT_EQ(SvrImageAdd(&s.img, nullptr, 0, 0, 1, 0, 0, nullptr, nullptr), 17);
    EXPECT_EQ(SvrImageAdd(&empty, &v.img, 0, 0, 1, 0, 0, nullptr, nullptr), 17);
    EXPECT_EQ(SvrImageAdd(&s.img, &empty, 0, 0, 1, 0, 0, nullptr, nullptr), 17);
    // A record whose plane is smaller than its geometry says is refused, not overrun.
    s.img.colorSize = 8;
    EXPECT_EQ(SvrImageAdd(&s.img, &v.img, 2, 2, 1, 0, 0, nullptr, nullptr), 17);
    // A scale that is no scale draws nothing.
    Sprite t(2, 2, 4);
    label(t);
    for (float scale : {0.0f, -1.0f, __builtin_nanf("")})
        EXPECT_EQ(SvrImageAdd(&t.img, &v.img, 2, 2, scale, 0, 0, nullptr, nullptr), 0);
    for (uint8_t b : v.plane) ASSERT_EQ(b, 0);
}
