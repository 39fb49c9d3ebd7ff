// Bitmaps drawn into a window's framebuffer at every depth, palettes and the 8-bit display.
#include "platform_fixture.h"

#include "test_support.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <string>

namespace {
// A device-independent bitmap: 40-byte header, 256-entry colour table, then the rows.
struct Dib {
    // Always has room for 256 four-byte entries, whatever the depth, so entry() and the 16-bit
    // palette indices written by the tests stay inside the vector.
    std::vector<uint8_t> header = std::vector<uint8_t>(40 + 256 * 4, 0);
    std::vector<uint8_t> bits;
    int width, height, depth;

    Dib(int w, int h, int d, uint32_t compression = 0) : width(w), height(h), depth(d) {
        put32(0, 40);
        put32(4, (uint32_t)w);
        // A positive height means the rows are stored bottom-up: the first row in bits is the
        // lowest on screen.
        put32(8, (uint32_t)h);
        put16(12, 1);
        put16(14, (uint16_t)d);
        put32(16, compression);
        bits.assign(stride() * h, 0);
    }
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits; (120 + 31)
    // / 32 * 4 gives 16 bytes, 15 of pixels and one of padding.
    size_t stride() const { return ((size_t)width * depth + 31) / 32 * 4; }
    void put16(size_t at, uint16_t v) { memcpy(&header[at], &v, 2); }
    void put32(size_t at, uint32_t v) { memcpy(&header[at], &v, 4); }
    // Colour table entry k (blue, green, red, 0) or, for bit fields, mask k.
    void entry(int k, uint32_t v) { put32(40 + 4 * (size_t)k, v); }
    // Fills every byte of the pixel rows from a fixed sequence.
    void fill_pattern(uint32_t seed) {
        // The seed advances for each byte and wraps as unsigned arithmetic, so equal seeds give
        // equal pictures. Bits 16 to 23 are taken because the low bits of such a generator repeat
        // after short periods.
        for (uint8_t &b : bits) b = (uint8_t)((seed = seed * 1103515245u + 12345u) >> 16);
    }
    // The same bitmap as a BMP file, for an independent reader.
    std::string as_bmp_file() const {
        // The file carries just the part of the table its format needs: 1024 bytes of colours for
        // 8 bits, 12 bytes for three masks with compression 3, otherwise nothing. Pixels therefore
        // start at 1078, 66 or 54.
        size_t table = depth == 8 ? 1024 : (get32(16) == 3 ? 12 : 0);
        size_t offset = 14 + 40 + table;
        // Starts as zeros, so the reserved bytes 6 to 9 of the file header need no write of their
        // own.
        std::string f(offset, '\0');
        f[0] = 'B';
        f[1] = 'M';
        uint32_t size = (uint32_t)(offset + bits.size()), off = (uint32_t)offset;
        memcpy(&f[2], &size, 4);
        memcpy(&f[10], &off, 4);
        memcpy(&f[14], header.data(), 40 + table);
        f.append((const char *)bits.data(), bits.size());
        return f;
    }
    uint32_t get32(size_t at) const {
        uint32_t v;
        memcpy(&v, &header[at], 4);
        return v;
    }
};

// Pixels of a BMP file as decoded by gdk-pixbuf, row 0 on top, 0xRRGGBB.
std::vector<uint32_t> decode_with_pixbuf(const std::string &bmp, int *w, int *h) {
    std::string path = scratch_path("oracle.bmp");
    EXPECT_TRUE(write_file(path, bmp));
    GError *error = nullptr;
    GdkPixbuf *pb = gdk_pixbuf_new_from_file(path.c_str(), &error);
    std::vector<uint32_t> out;
    // On failure w and h stay as the caller set them and the result is empty. The caller starts
    // them at 0 and asserts the size, so it stops before indexing the empty vector.
    if (!pb) {
        ADD_FAILURE() << "gdk-pixbuf: " << (error ? error->message : "?");
        if (error) g_error_free(error);
        return out;
    }
    *w = gdk_pixbuf_get_width(pb);
    *h = gdk_pixbuf_get_height(pb);
    // The picture may have three or four channels and padded rows, so each pixel is addressed
    // through the reported stride and channel count instead of the width.
    int n = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
    const guchar *px = gdk_pixbuf_get_pixels(pb);
    for (int y = 0; y < *h; y++)
        for (int x = 0; x < *w; x++) {
            const guchar *p = px + y * stride + x * n;
            out.push_back(PLAT_RGB(p[0], p[1], p[2]));
        }
    // The pixel memory belongs to the pixbuf; it may be released here because out holds its own
    // values.
    g_object_unref(pb);
    return out;
}

class BitmapOutput : public PlatformTest {};
} // namespace

TEST_F(BitmapOutput, EveryDepthLandsWithTheReadersPixels) {
    struct Case {
        const char *what;
        int depth;
        uint32_t compression;
    } cases[] = {
        {"8 bits, RGB colour table", 8, 0},
        {"16 bits, 5-5-5 by default", 16, 0},
        {"16 bits, 5-5-5 bit fields", 16, 3},
        {"24 bits, odd width padded", 24, 0},
        {"32 bits", 32, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh platform, since it registers the class "Plain" and creates
        // its window again.
        plat_test_reset();
        PlatWindowClass cls{"Plain", plat_default_proc, 0, nullptr, 0, 0, (int32_t)0xFFFFFF};
        ASSERT_EQ(plat_class_register(&cls), 0);
        PlatWindow *w =
            plat_window_create("Plain", "", PLAT_WS_VISIBLE, 0, 0, 20, 12, nullptr, nullptr);
        Dib dib(5, 3, c.depth, c.compression);
        dib.fill_pattern(c.depth);
        // Gives every index its own colour: k = 1 is 0x010307, k = 2 is 0x02060E. From k = 254 on
        // the product passes 24 bits, and the mask keeps the fourth byte of the entry zero.
        if (c.depth == 8)
            for (int k = 0; k < 256; k++) dib.entry(k, (uint32_t)(k * 0x010307) & 0xFFFFFF);
        if (c.compression == 3) {
            dib.entry(0, 0x7C00);
            dib.entry(1, 0x03E0);
            dib.entry(2, 0x001F);
        }
        // Odd offsets hold the high byte of each 16-bit pixel. Clearing its top bit removes the
        // one bit that 5-5-5 leaves unused, so the two readers cannot differ over it.
        if (c.depth == 16)
            for (size_t i = 1; i < dib.bits.size(); i += 2) dib.bits[i] &= 0x7F;
        int ow = 0, oh = 0;
        std::vector<uint32_t> want = decode_with_pixbuf(dib.as_bmp_file(), &ow, &oh);
        ASSERT_EQ(ow, 5);
        ASSERT_EQ(oh, 3);

        PlatDC *dc = plat_dc_get(w);
        // The result is the number of rows drawn, here the full height of 3.
        EXPECT_EQ(
            plat_dc_draw_dib(dc, 7, 4, dib.header.data(), dib.bits.data(), PLAT_DIB_RGB_COLORS), 3);
        plat_dc_release(w, dc);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 20; x++) {
                // The bitmap covers x 7 to 11 and y 4 to 6; the rest must keep the white class
                // background. Window pixel (8, 5) is compared with want[1 * 5 + 1], the seventh
                // decoded pixel.
                bool inside = x >= 7 && x < 12 && y >= 4 && y < 7;
                uint32_t expect = inside ? want[(y - 4) * 5 + (x - 7)] : 0xFFFFFF;
                ASSERT_EQ(plat_test_pixel(w, x, y), expect) << "at " << x << "," << y;
            }
    }
}

TEST_F(BitmapOutput, FiveFiveFiveFieldsWidenByRepeatingTheirBits) {
    PlatWindow *w = open_window(4, 1);
    Dib dib(4, 1, 16, 3);
    dib.entry(0, 0x7C00);
    dib.entry(1, 0x03E0);
    dib.entry(2, 0x001F);
    // The third pixel has red 16, green 1 and blue 30. Widening shifts left by 3 and fills the low
    // bits with the top ones: 16 gives 128 + 4 = 132, 1 gives 8, 30 gives 240 + 7 = 247. Full 31
    // thus becomes exactly 255.
    const uint16_t px[4] = {0x7FFF, 0x7C00, (16 << 10) | (1 << 5) | 30, 0};
    memcpy(dib.bits.data(), px, sizeof px);
    plat_dc_draw_dib(plat_dc_get(w), 0, 0, dib.header.data(), dib.bits.data(), 0);
    EXPECT_EQ(plat_test_pixel(w, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(plat_test_pixel(w, 1, 0), 0xFF0000u);
    EXPECT_EQ(plat_test_pixel(w, 2, 0), PLAT_RGB(132, 8, 247));
    EXPECT_EQ(plat_test_pixel(w, 3, 0), 0u);
}

TEST_F(BitmapOutput, PaletteRelativeIndicesShowTheSelectedPalette) {
    PlatWindow *w = open_window(4, 2);
    PlatPaletteEntry entries[3] = {{10, 20, 30, 4}, {200, 100, 50, 4}, {1, 2, 3, 4}};
    PlatPalette *pal = plat_palette_create(entries, 3);
    PlatDC *dc = plat_dc_get(w);
    PlatPalette *old = plat_dc_select_palette(dc, pal, 0);
    EXPECT_EQ(old, plat_palette_default());
    EXPECT_EQ(plat_dc_realize_palette(dc), 0); // nothing to map on a true-colour display
    Dib dib(4, 2, 8);
    // With PLAT_DIB_PAL_COLORS the table holds 16-bit palette indices, hence the step of two
    // bytes. The reversed order 2, 1, 0, 2 and so on shows that the table is really consulted and
    // pixel values are not used as palette indices directly.
    for (int k = 0; k < 256; k++) dib.put16(40 + 2 * (size_t)k, (uint16_t)(2 - k % 3));
    // Four 8-bit pixels fill a row of four bytes exactly, so the two rows follow each other
    // without padding.
    const uint8_t rows[8] = {0, 1, 2, 3, /* then the top row */ 1, 3, 0, 0};
    memcpy(dib.bits.data(), rows, 8);
    plat_dc_draw_dib(dc, 0, 0, dib.header.data(), dib.bits.data(), PLAT_DIB_PAL_COLORS);
    // Row 0 of memory is the bottom row; index k shows palette entry 2 - k % 3.
    EXPECT_EQ(plat_test_pixel(w, 0, 1), PLAT_RGB(1, 2, 3));
    EXPECT_EQ(plat_test_pixel(w, 1, 1), PLAT_RGB(200, 100, 50));
    EXPECT_EQ(plat_test_pixel(w, 2, 1), PLAT_RGB(10, 20, 30));
    EXPECT_EQ(plat_test_pixel(w, 3, 1), PLAT_RGB(1, 2, 3));
    EXPECT_EQ(plat_test_pixel(w, 0, 0), PLAT_RGB(200, 100, 50));
    EXPECT_EQ(plat_test_pixel(w, 3, 0), PLAT_RGB(1, 2, 3));
    // The former palette goes back into the device context before pal is deleted, so the context
    // is not left with a deleted palette.
    plat_dc_select_palette(dc, old, 0);
    plat_palette_delete(pal);
}

TEST_F(BitmapOutput, EightBitDisplayShowsTheRealisedSystemPalette) {
    // The display depth outlives the window and is put back to 32 at the end of the test.
    plat_test_set_display_bits(8);
    EXPECT_EQ(plat_display_bits(), 8);
    PlatWindow *w = open_window(3, 1);
    // Two equal colours: no-collapse keeps them apart, otherwise they share one entry.
    PlatPaletteEntry entries[3] = {
        {10, 20, 30, PLAT_PC_NOCOLLAPSE}, {10, 20, 30, PLAT_PC_NOCOLLAPSE}, {200, 100, 50, 0}};
    PlatPalette *pal = plat_palette_create(entries, 3);
    PlatDC *dc = plat_dc_get(w);
    plat_dc_select_palette(dc, pal, 0);
    EXPECT_EQ(plat_dc_realize_palette(dc), 3);
    for (int i = 0; i < 3; i++) {
        // The three colours are expected in order from system entry 10 on. The two equal ones take
        // entries 10 and 11 because of their no-collapse flag.
        PlatPaletteEntry e = plat_test_system_palette(10 + i);
        EXPECT_EQ(PLAT_RGB(e.red, e.green, e.blue),
                  PLAT_RGB(entries[i].red, entries[i].green, entries[i].blue));
    }
    EXPECT_EQ(plat_test_system_palette(0).red, 0); // static colours stay
    EXPECT_EQ(plat_test_system_palette(255).red, 255);

    // Realising again in the foreground reuses the same entries; a collapsible colour that
    // the system palette already holds takes no entry of its own.
    PlatPaletteEntry white = {255, 255, 255, 0};
    PlatPalette *one = plat_palette_create(&white, 1);
    plat_dc_select_palette(dc, one, 0);
    EXPECT_EQ(plat_dc_realize_palette(dc), 0);
    plat_dc_select_palette(dc, pal, 0);
    EXPECT_EQ(plat_dc_realize_palette(dc), 3);

    Dib dib(3, 1, 8);
    for (int k = 0; k < 256; k++) dib.put16(40 + 2 * (size_t)k, (uint16_t)(k % 3));
    // Pixel values 0, 2, 1 pass through the k % 3 table to the palette entries of the same
    // numbers. The third pixel is painted over below, so it is not checked here.
    dib.bits[0] = 0, dib.bits[1] = 2, dib.bits[2] = 1;
    plat_dc_draw_dib(dc, 0, 0, dib.header.data(), dib.bits.data(), PLAT_DIB_PAL_COLORS);
    EXPECT_EQ(plat_test_pixel(w, 0, 0), PLAT_RGB(10, 20, 30));
    EXPECT_EQ(plat_test_pixel(w, 1, 0), PLAT_RGB(200, 100, 50));

    // True colours on an 8-bit display show as the nearest system colour.
    Dib rgb(1, 1, 32);
    const uint32_t near_orange = 0x00C86433; // red 200, green 100, blue 51
    memcpy(rgb.bits.data(), &near_orange, 4);
    plat_dc_draw_dib(dc, 2, 0, rgb.header.data(), rgb.bits.data(), PLAT_DIB_RGB_COLORS);
    // Blue 51 is not in the system palette; the entry realised above with blue 50 is just one step
    // away and wins.
    EXPECT_EQ(plat_test_pixel(w, 2, 0), PLAT_RGB(200, 100, 50));
    plat_palette_delete(pal);
    plat_palette_delete(one);
    plat_test_set_display_bits(32);
}

TEST_F(BitmapOutput, HeadersItCannotDrawAreRefused) {
    PlatWindow *w = open_window(4, 4);
    PlatDC *dc = plat_dc_get(w);
    struct Case {
        const char *what;
        int depth;
        uint32_t compression, mask0;
        int width;
    } cases[] = {
        {"4 bits", 4, 0, 0, 2},
        {"run-length compression", 8, 1, 0, 2},
        {"scattered mask bits", 16, 3, 0x5, 2},
        {"zero width", 32, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // At least one pixel is allocated, so bits is not empty in the zero-width case. The real
        // width of the case is written into the header afterwards.
        Dib dib(std::max(c.width, 1), 1, c.depth, c.compression);
        dib.put32(4, (uint32_t)c.width);
        // In the bit-field case 0x5 is binary 101, a mask with a gap, while the other two masks
        // are unbroken runs. That leaves the first mask as the reason for the refusal.
        dib.entry(0, c.mask0);
        dib.entry(1, 0x3E0);
        dib.entry(2, 0x1F);
        EXPECT_EQ(plat_dc_draw_dib(dc, 0, 0, dib.header.data(), dib.bits.data(), 0), 0);
    }
    // Checked once after all the cases: a refused header must return 0 and also leave the window's
    // white background alone.
    EXPECT_EQ(plat_test_pixel(w, 0, 0), 0xFFFFFFu);
}

TEST_F(BitmapOutput, DrawingIsClippedToTheClientArea) {
    PlatWindow *w = open_window(3, 3);
    Dib dib(4, 4, 24);
    for (uint8_t &b : dib.bits) b = 0x40;
    // The bitmap spans x -2 to 1 and y 1 to 4, of which x 0 to 1 and y 1 to 2 are visible. The
    // result is still 4, the full height, not the two rows that can be seen.
    EXPECT_EQ(plat_dc_draw_dib(plat_dc_get(w), -2, 1, dib.header.data(), dib.bits.data(), 0), 4);
    EXPECT_EQ(plat_test_pixel(w, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(plat_test_pixel(w, 1, 2), 0x404040u);
    EXPECT_EQ(plat_test_pixel(w, 2, 2), 0xFFFFFFu);
}

TEST(Palettes, NearestIndexAndEntries) {
    PlatPaletteEntry cube[64];
    for (int r = 0; r < 4; r++)
        for (int g = 0; g < 4; g++)
            for (int b = 0; b < 4; b++)
                cube[16 * r + 4 * g + b] = {(uint8_t)(85 * r), (uint8_t)(85 * g), (uint8_t)(85 * b),
                                            PLAT_PC_NOCOLLAPSE};
    PlatPalette *p = plat_palette_create(cube, 64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(plat_palette_size(p), 64);
    EXPECT_EQ(plat_palette_nearest(p, 0xFFFFFF), 63);
    EXPECT_EQ(plat_palette_nearest(p, 0), 0);
    // 128 lies 43 from 85 and 42 from 170, so each channel picks level 2 and the index is 42.
    EXPECT_EQ(plat_palette_nearest(p, PLAT_RGB(128, 128, 128)), 16 * 2 + 4 * 2 + 2);
    // 40 is nearer to 0 than to 85, 200 nearer to 170 than to 255, and 250 nearest to 255: levels
    // 0, 2 and 3, index 11.
    EXPECT_EQ(plat_palette_nearest(p, PLAT_RGB(40, 200, 250)), 16 * 0 + 4 * 2 + 3);
    PlatPaletteEntry tie[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    PlatPalette *twins = plat_palette_create(tie, 2);
    // With equal distances the lower index wins.
    EXPECT_EQ(plat_palette_nearest(twins, PLAT_RGB(9, 9, 9)), 0);

    PlatPaletteEntry out[4] = {};
    // Entries 62 and 63 are all that remain of 64, so a request for four copies two. out[1] is
    // then entry 63, the white one.
    EXPECT_EQ(plat_palette_entries(p, 62, 4, out), 2);
    EXPECT_EQ(out[1].red, 255);
    EXPECT_EQ(out[1].flags, PLAT_PC_NOCOLLAPSE);
    EXPECT_EQ(plat_palette_create(cube, 0), nullptr);
    // A palette holds 1 to 256 entries. The count must be refused before entries are read, since
    // cube has just 64.
    EXPECT_EQ(plat_palette_create(cube, 257), nullptr);
    plat_palette_delete(p);
    plat_palette_delete(twins);
    EXPECT_EQ(plat_palette_nearest(p, 0), -1);
}
