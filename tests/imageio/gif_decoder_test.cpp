// The GIF decoder against giflib: fixtures written by giflib's encoder, expected planes
// composed from what giflib's decoder says the frames are; hostile files by hand.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/image.h"
#include "imageio/gif_decoder.h"
#include "test_support.h"
#include "tsv32.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Palette = std::vector<GifColorType>;

// One image as write_gif takes it: width * height palette indices at an offset on the screen.
// transparent and delay reach the file only when disposal is 0 or more, because they travel in the
// graphic control extension. An empty local table means that the image uses the global one.
struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels; // picture rows, top to bottom
    bool interlaced = false;
    int disposal = -1; // -1: no graphic control extension
    int transparent = -1;
    int delay = 0;
    Palette local;
};

// Steps red by 37, green by 91 and blue by -13 per entry, each wrapped to a byte. With seed 5,
// entry 1 is (42, 106, 237). As 37 is odd, red alone differs between all entries of a table of up
// to 256, which matters for depth and link planes, whose values are the red channel.
Palette ramp_palette(int n, int seed) {
    Palette p(n);
    for (int i = 0; i < n; ++i)
        p[i] = {uint8_t(i * 37 + seed), uint8_t(i * 91 + seed * 3), uint8_t(255 - i * 13 - seed)};
    return p;
}

// Gives row-by-row palette indices below colors. The factors for x and y differ and their product
// is mixed in, so swapped axes or shifted rows are likely to show. For 4 colours and seed 0, pixel
// (1, 1) is (7 + 13 + 3) % 4 = 3.
std::vector<uint8_t> pattern(int width, int height, int colors, int seed) {
    std::vector<uint8_t> px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.push_back(uint8_t((x * 7 + y * 13 + x * y * 3 + seed) % colors));
    return px;
}

// Leaves the offset at (0, 0), with no extension, interlacing or local table; tests set those
// fields afterwards.
Frame frame(int width, int height, int colors, int seed) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels = pattern(width, height, colors, seed);
    return f;
}

// Writes the frames with giflib's encoder. Interlaced rows go in the order of the passes.
void write_gif(const std::string &path, int width, int height, const Palette &global,
               const std::vector<Frame> &frames) {
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    // Selects the GIF89a header, the version that has graphic control extensions. It must come
    // before EGifPutScreenDesc, which writes the header.
    EGifSetGifVersion(gif, true);
    ColorMapObject *map =
        global.empty() ? nullptr : GifMakeMapObject((int)global.size(), global.data());
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
    // giflib keeps its own copy of the map, so this one is freed at once. The call accepts the
    // null that stands for no global table.
    GifFreeMapObject(map);
    for (const Frame &f : frames) {
        if (f.disposal >= 0) {
            GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), GIF_OK);
        }
        ColorMapObject *local =
            f.local.empty() ? nullptr : GifMakeMapObject((int)f.local.size(), f.local.data());
        // giflib drops the previous image's local map without freeing it.
        GifFreeMapObject(gif->Image.ColorMap);
        // Set to null after the free, because giflib frees the map it finds here and would
        // otherwise free the same one twice.
        gif->Image.ColorMap = nullptr;
        ASSERT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local),
                  GIF_OK);
        GifFreeMapObject(local);
        std::vector<int> order;
        if (f.interlaced) {
            // The four passes take rows 0, 8, 16 and so on, then 4, 12, then 2, 6, 10, then the
            // odd rows. A height of 5 gives the order 0, 4, 2, 1, 3. A pass whose start is at or
            // past the height adds no row.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> row(f.pixels.begin() + y * f.width,
                                          f.pixels.begin() + (y + 1) * f.width);
            ASSERT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
        }
    }
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

// What giflib reads, composed into cells: every cell holds every image at its offset and
// starts as the previous one was shown, the previous image's area cleared after disposal 2.
struct Expected {
    // A delay of 0 means that the file sets no rate. Colour planes drawn with one table can be
    // compared index by index through plane; where frames have different tables the tests compare
    // colours instead, since the same index then stands for different colours.
    int cellWidth = 0, cellHeight = 0, frames = 0, delay = 0, fill = 255;
    std::vector<uint8_t> plane; // stored rows: picture columns of each cell, side by side
    // Kind 0: the colour each pixel shows through its own image's table (0xRRGGBB), or -1
    // where the cell's fill shows.
    std::vector<int> colours;
};

// Builds the reference in two passes over giflib's images. The first finds the cell size, the fill
// and the delay, which must be known before the planes can be sized and filled; the second draws
// one cell per image. For depth and link each cell starts from the fill alone, and colours stays
// at -1 throughout. If the file cannot be opened, the result is empty and the test is marked as
// failed.
Expected expect_from_giflib(const std::string &path, int kind) {
    Expected e;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return e;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    e.frames = gif->ImageCount;
    e.cellWidth = gif->SWidth;
    e.cellHeight = gif->SHeight;
    int fill = 255;
    std::vector<GraphicsControlBlock> gcb(e.frames);
    for (int k = 0; k < e.frames; ++k) {
        const GifImageDesc &d = gif->SavedImages[k].ImageDesc;
        e.cellWidth = std::max(e.cellWidth, d.Left + d.Width);
        e.cellHeight = std::max(e.cellHeight, d.Top + d.Height);
        // Stands for an image without a graphic control extension: disposal 0 and no transparent
        // index. The fill and delay found so far then stay as they are.
        gcb[k] = {0, false, 0, -1};
        if (DGifSavedExtensionToGCB(gif, k, &gcb[k]) == GIF_OK) {
            // Later images overwrite what earlier ones set, so the last graphic control extension
            // in the file decides the fill of all cells, the first included. One without a
            // transparent index brings the fill back to 255.
            fill = gcb[k].TransparentColor < 0 ? 255 : gcb[k].TransparentColor;
            e.delay = gcb[k].DelayTime;
        }
    }
    size_t cell = (size_t)e.cellWidth * e.cellHeight;
    e.fill = fill;
    e.plane.assign(cell * e.frames, (uint8_t)fill);
    e.colours.assign(cell * e.frames, -1);
    for (int k = 0; k < e.frames; ++k) {
        const SavedImage &img = gif->SavedImages[k];
        const GifImageDesc &d = img.ImageDesc;
        uint8_t *c = e.plane.data() + k * cell;
        int *rgb = e.colours.data() + k * cell;
        // Colour cells build on each other: cell k starts as a copy of cell k - 1, and then the
        // area of image k - 1 goes back to the fill if that image's own disposal, not that of
        // image k, asks for it. The images must be handled in file order, because each copy needs
        // the cell before it to be finished.
        if (kind == SVR_PLANE_COLOR && k > 0) {
            std::copy(c - cell, c, c);
            std::copy(rgb - cell, rgb, rgb);
            if (gcb[k - 1].DisposalMode == DISPOSE_BACKGROUND) {
                const GifImageDesc &p = gif->SavedImages[k - 1].ImageDesc;
                for (int x = p.Left; x < p.Left + p.Width; ++x)
                    for (int y = p.Top; y < p.Top + p.Height; ++y) {
                        // Cells are stored column by column, so pixel (x, y) lies at x *
                        // cellHeight + y: in cells 9 high, pixel (2, 3) is at 21.
                        c[x * e.cellHeight + y] = fill;
                        rgb[x * e.cellHeight + y] = -1;
                    }
            }
        }
        // An image's own table takes the place of the global one. Each image with pixels needs one
        // of the two, since every pixel is looked up here.
        const ColorMapObject *table = d.ColorMap ? d.ColorMap : gif->SColorMap;
        int t = gcb[k].TransparentColor;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int p = img.RasterBits[y * d.Width + x];
                uint8_t &dst = c[(d.Left + x) * e.cellHeight + d.Top + y];
                const GifColorType &colour = table->Colors[p];
                if (kind != SVR_PLANE_COLOR) {
                    // Depth and link planes take the red channel of the pixel's colour, and 0
                    // where the pixel is transparent. In a colour plane a transparent pixel writes
                    // nothing, so what the cell held before stays visible.
                    dst = p == t ? 0 : colour.Red;
                } else if (p != t) {
                    dst = (uint8_t)p;
                    rgb[(d.Left + x) * e.cellHeight + d.Top + y] =
                        colour.Red << 16 | colour.Green << 8 | colour.Blue;
                }
            }
    }
    DGifCloseFile(gif, &error);
    return e;
}

// Any kind other than colour and depth gives the link plane, so callers must pass a valid kind.
const uint8_t *plane_of(const SvrImage &img, int kind) {
    return kind == SVR_PLANE_COLOR ? img.pColor : kind == SVR_PLANE_DEPTH ? img.pDepth : img.pLink;
}

// Reads `path` as `kind` and checks the plane against giflib's reading.
void expect_matches_giflib(const std::string &path, int kind) {
    SCOPED_TRACE(path + " kind " + std::to_string(kind));
    Expected e = expect_from_giflib(path, kind);
    SvrImage img{};
    // With -1 in both outputs, a value that the reader did not write can be told from one that it
    // did. A file with delay 0 must leave the rate at -1, while a delay of 8 must give 100 / 8 =
    // 12.5.
    int32_t frames = -1;
    float rate = -1;
    ASSERT_EQ(svr_gif_read(path.c_str(), &img, kind, &frames, &rate), 0);
    EXPECT_EQ(frames, e.frames);
    if (e.delay > 0) {
        EXPECT_FLOAT_EQ(rate, 100.0f / e.delay);
    } else {
        EXPECT_EQ(rate, -1);
    }
    if (kind == SVR_PLANE_COLOR) {
        EXPECT_EQ(img.bytesPerPixel, 1);
        // Stored rows are picture columns, so the row length is the cell height and the number of
        // rows counts the columns of all cells: three cells of 12 x 9 give 36 rows of 9 bytes.
        EXPECT_EQ(img.rowLength, e.cellHeight);
        EXPECT_EQ(img.nRows, e.frames * e.cellWidth);
        EXPECT_EQ(img.stride, e.cellHeight);
        EXPECT_EQ(img.colorSize, (int)e.plane.size());
    } else if (kind == SVR_PLANE_DEPTH) {
        EXPECT_EQ(img.rowLength, e.cellHeight);
        EXPECT_EQ(img.nRows, e.frames * e.cellWidth);
        EXPECT_EQ(img.depthScale, 1.0f);
    } else {
        EXPECT_EQ(img.linkRowLength, e.cellHeight);
        EXPECT_EQ(img.linkRows, e.frames * e.cellWidth);
    }
    ASSERT_NE(plane_of(img, kind), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(plane_of(img, kind), plane_of(img, kind) + e.plane.size()),
              e.plane);
    SvrImageFree(&img);
}

// Reads `path` as colour and checks that every pixel shows the colour of its own image's
// table (black ones as (1, 1, 1) when the file has transparency), and the fill where no
// image is drawn. `exact` false: colours beyond the 256 the map holds may be the nearest.
void expect_colours_of_giflib(const std::string &path, bool exact = true) {
    SCOPED_TRACE(path);
    Expected e = expect_from_giflib(path, SVR_PLANE_COLOR);
    bool transparency = false;
    for (int c : e.colours) transparency |= c == 0;
    SvrImage img{};
    ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, nullptr, nullptr), 0);
    ASSERT_EQ((size_t)img.colorSize, e.colours.size());
    // Counts the mismatches but reports just the first three, so that a badly wrong plane does not
    // flood the log; the check after the loop still fails.
    int bad = 0;
    for (size_t i = 0; i < e.colours.size(); ++i) {
        const int index = img.pColor[i];
        if (e.colours[i] < 0) {
            if (index != e.fill && ++bad <= 3) ADD_FAILURE() << "pixel " << i << " not the fill";
            continue;
        }
        // Must hold before the map is read: an index of nColors or more would point past the last
        // entry.
        ASSERT_LT(index, img.nColors);
        // A map entry takes six bytes, two per channel, so entry 3 starts at byte 18. Red, green
        // and blue are read from bytes 0, 2 and 4 of the entry.
        const uint8_t *m = img.pColorMap + index * 6;
        int want = e.colours[i];
        if (want == 0 && transparency) want = 0x010101;
        const int got = m[0] << 16 | m[2] << 8 | m[4];
        if (got != want && exact && ++bad <= 3)
            ADD_FAILURE() << "pixel " << i << " shows " << std::hex << got << ", not " << want;
        if (!exact) { // no map entry is nearer to the wanted colour than the one shown
            // Squared distance over the three channels; no root is taken, because just the order
            // of two distances matters. The comparison below is strict, so when two entries are
            // equally near, either may be the one shown.
            auto distance = [&](int c) {
                const int dr = (c >> 16) - (want >> 16), dg = (c >> 8 & 255) - (want >> 8 & 255),
                          db = (c & 255) - (want & 255);
                return dr * dr + dg * dg + db * db;
            };
            for (int k = 0; k < img.nColors; ++k) {
                const uint8_t *o = img.pColorMap + k * 6;
                if (distance(o[0] << 16 | o[2] << 8 | o[4]) < distance(got) && ++bad <= 3)
                    ADD_FAILURE() << "pixel " << i << ": entry " << k << " is nearer";
            }
        }
    }
    EXPECT_EQ(bad, 0);
    SvrImageFree(&img);
}

// Has its own equality so that whole tables can be compared with EXPECT_EQ; giflib's GifColorType
// is a plain C struct without one.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Colour-map entries as the low bytes, checking that each high byte repeats its low byte.
std::vector<Rgb> map_entries(const SvrImage &img) {
    std::vector<Rgb> out;
    for (int i = 0; i < img.nColors; ++i) {
        const uint8_t *e = img.pColorMap + i * 6;
        EXPECT_TRUE(e[0] == e[1] && e[2] == e[3] && e[4] == e[5]) << "entry " << i;
        out.push_back({e[0], e[2], e[4]});
    }
    return out;
}

// Brings a palette into the form that map_entries returns, so that a colour map can be checked
// against it in one comparison.
std::vector<Rgb> as_rgb(const Palette &p) {
    std::vector<Rgb> out;
    for (const GifColorType &c : p) out.push_back({c.Red, c.Green, c.Blue});
    return out;
}

// ---- Hand-made files -------------------------------------------------------------------

// An LZW encoder that never sends a clear code after the first, so that the code table
// fills up and stays full.
std::string lzw_without_clears(const std::vector<uint8_t> &pixels, int codeSize) {
    const int clear = 1 << codeSize;
    // The stream starts with the code size byte. The codes follow in sub-blocks of at most 255
    // bytes, each led by its length, and a zero byte closes the list.
    std::string out(1, (char)codeSize), block;
    uint32_t bits = 0;
    int bitCount = 0;
    auto put = [&](int code, int width) {
        // Packs codes from the lowest bit up and moves each full byte to the block. With a width
        // of 3, the codes 4, 1 and 2 give 4 + 8 + 128 = 140 as the first byte, and one bit is left
        // waiting.
        bits |= (uint32_t)code << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8) {
            block += (char)(bits & 255);
            if (block.size() == 255) out += (char)255 + block, block.clear();
        }
    };
    // The code width follows the decoder, whose table runs one entry behind the encoder's.
    int width = codeSize + 1, decoderNext = clear + 2, encoderNext = clear + 2, sent = 0;
    auto send = [&](int code) {
        put(code, width);
        // The first code after the clear adds no entry to the decoder's table, hence the test on
        // sent. For code size 2 the decoder's next code starts at 6; the second code makes it 7
        // and the third 8, which is 1 << 3, so the fourth code is the first sent with 4 bits.
        // Widths stop growing at 12, and the count stops at 4096.
        if (sent++ > 0 && decoderNext < 4096 && ++decoderNext == 1 << width && width < 12) ++width;
    };
    std::map<std::pair<int, int>, int> table;
    send(clear);
    // The clear code has been counted as well. Back at 0, the first pixel code is again the one
    // after which the decoder's table does not grow, which keeps the widths in step.
    sent = 0;
    // Code of the longest string matched so far, or -1 before the first pixel. The table leads
    // from such a code and one more pixel to the code of the longer string.
    int current = -1;
    for (uint8_t p : pixels) {
        if (current < 0) {
            current = p;
            continue;
        }
        auto found = table.find({current, p});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        send(current);
        // Codes end at 4095. After that no string is added and no clear is sent, so the rest of
        // the picture is coded with the strings already known.
        if (encoderNext < 4096) table[{current, p}] = encoderNext++;
        current = p;
    }
    // Sends the match still open when the pixels run out. An empty pixel list has none, and its
    // stream holds just the clear and end codes.
    if (current >= 0) send(current);
    put(clear + 1, width);
    // Fills up with zero bits, so that the end code's last bits leave the buffer as a whole byte.
    if (bitCount > 0) put(0, 8 - bitCount);
    if (!block.empty()) out += (char)block.size() + block;
    return out + '\0';
}

// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2C, 0x01. Higher bits are
// dropped.
std::string le16(int v) {
    return std::string{(char)(v & 255), (char)(v >> 8 & 255)};
}

// Gives the signature, the screen descriptor and, for globalBits above 0, a global table of 1 <<
// globalBits colours. The flag byte has 0x80 for the table and the bit count less one for its
// size, so globalBits 2 gives 0x81 and four colours.
std::string screen(int width, int height, int globalBits) {
    std::string s = "GIF89a" + le16(width) + le16(height);
    s += (char)(globalBits > 0 ? 0x80 | (globalBits - 1) : 0);
    // The length is passed because a string built from the literal alone would stop at the first
    // zero byte and be empty.
    s += std::string("\0\0", 2);
    for (int i = 0; i < (globalBits > 0 ? 1 << globalBits : 0); ++i)
        s += std::string{(char)(i * 40), (char)(i * 20), (char)(i * 10)};
    return s;
}

// The zero flag byte means no local table and no interlacing, so the file needs a global table
// from screen for its colours. data must be a complete stream: code size byte, sub-blocks and
// closing zero.
std::string image_block(int left, int top, int width, int height, const std::string &data) {
    return "," + le16(left) + le16(top) + le16(width) + le16(height) + '\0' + data;
}

// A comment extension of 7 bytes, with the closing zero kept by the explicit length. It carries no
// pixels, so it can be repeated to raise the number of blocks in a file without changing the
// picture.
std::string comment_block() {
    return std::string("!\xFE\x03tsv\0", 7);
}

// Uses code size 2, so the indices run from 0 to 3 and need a screen with globalBits of at least 2
// to have a colour each.
std::string tiny_image() {
    return image_block(0, 0, 4, 4, lzw_without_clears(pattern(4, 4, 4, 0), 2));
}

// A file that cannot be opened and an empty one both give an empty string, so callers check the
// size of the result. c is an int so that a byte of 0xFF is not taken for the end of the file.
std::string read_all(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    std::string bytes;
    if (!f) return bytes;
    for (int c; (c = getc(f)) != EOF;) bytes += (char)c;
    fclose(f);
    return bytes;
}

std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (int i = 0; i < plat_test_message_count(); ++i) out.push_back(plat_test_message_text(i));
    return out;
}

// An image that already owns planes, to check that a failed read leaves them alone.
struct OwnedImage {
    SvrImage img{};
    OwnedImage() {
        img.rowLength = img.stride = 3;
        img.nRows = 2;
        img.bytesPerPixel = 1;
        img.colorSize = 6;
        // Allocated with the library's own svr_calloc, because the destructor hands the planes to
        // SvrImageFree.
        img.pColor = (uint8_t *)svr_calloc(1, 6);
        img.pDepth = (uint8_t *)svr_calloc(1, 6);
        img.pLink = (uint8_t *)svr_calloc(1, 6);
        img.nColors = 1;
        img.pColorMap = (uint8_t *)svr_calloc(1, 6);
    }
    ~OwnedImage() { SvrImageFree(&img); }
    // Compares the struct byte by byte, padding included, so before must be filled with memcpy; an
    // assignment need not copy the padding. Pointers and sizes are compared, not the contents of
    // the planes.
    bool unchanged_since(const SvrImage &before) const {
        return memcmp(&img, &before, sizeof img) == 0;
    }
};

// Clears the messages before each test so that counts start at 0. Failing allocations are switched
// off afterwards, so that a test that stops early does not pass them on to the next one.
class GifDecoder : public ::testing::Test {
  protected:
    void SetUp() override { plat_test_clear_messages(); }
    void TearDown() override { svr_test_fail_alloc(0); }
};

// ---- Decoding against giflib -------------------------------------------------------------

TEST_F(GifDecoder, InterlacedAndPlainTwinsDecodeAlike) {
    Palette table = ramp_palette(16, 5);
    // Heights 1 and 2 leave some interlace passes without a row, 5 is the smallest that gives each
    // pass one, and 13 and 17 give each pass at least two.
    for (int height : {1, 2, 5, 13, 17}) {
        Frame plain = frame(11, height, 16, height);
        Frame interlaced = plain;
        interlaced.interlaced = true;
        std::string a = scratch_path("plain.gif"), b = scratch_path("interlaced.gif");
        write_gif(a, 11, height, table, {plain});
        write_gif(b, 11, height, table, {interlaced});
        expect_matches_giflib(a, SVR_PLANE_COLOR);
        expect_matches_giflib(b, SVR_PLANE_COLOR);

        SvrImage ia{}, ib{};
        // The frame count and the rate are optional outputs, so null is passed for both.
        ASSERT_EQ(svr_gif_read(a.c_str(), &ia, SVR_PLANE_COLOR, nullptr, nullptr), 0);
        ASSERT_EQ(svr_gif_read(b.c_str(), &ib, SVR_PLANE_COLOR, nullptr, nullptr), 0);
        EXPECT_EQ(memcmp(ia.pColor, ib.pColor, ia.colorSize), 0) << "height " << height;
        // Picture pixel (x, y) lies at stored row x, position y.
        EXPECT_EQ(ia.pColor[3 * height + height - 1], plain.pixels[(height - 1) * 11 + 3]);
        EXPECT_EQ(map_entries(ia), as_rgb(table));
        SvrImageFree(&ia);
        SvrImageFree(&ib);
    }
    EXPECT_EQ(plat_test_message_count(), 0);
}

TEST_F(GifDecoder, AnimationsComposeFramesWithTheirDisposal) {
    // A frame's disposal says what becomes of its area before the next frame is drawn.
    struct Case {
        const char *what;
        int disposal[3];
        bool smallSecond;
    } cases[] = {
        {"disposal 2", {2, 2, 2}, false},
        {"disposal 1", {1, 1, 1}, false},
        {"disposal 2, smaller second frame", {2, 2, 2}, true},
        {"disposal 1, smaller second frame", {1, 1, 1}, true},
        {"disposal 0, smaller second frame", {0, 0, 0}, true},
        {"kept first frame under a cleared second", {1, 2, 1}, true},
        {"cleared first frame under a kept second", {2, 1, 2}, true},
    };
    Palette table = ramp_palette(8, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Frame frames[3] = {frame(12, 9, 8, 0),
                           c.smallSecond ? frame(6, 4, 8, 3) : frame(12, 9, 8, 3),
                           frame(5, 4, 8, 6)};
        if (c.smallSecond) {
            frames[1].left = 3;
            frames[1].top = 2;
        }
        frames[2].left = 7;
        frames[2].top = 5;
        for (int k = 0; k < 3; ++k) {
            frames[k].disposal = c.disposal[k];
            frames[k].transparent = 2;
            frames[k].delay = 8;
        }
        std::string path = scratch_path("anim.gif");
        write_gif(path, 12, 9, table, {frames[0], frames[1], frames[2]});
        for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK})
            expect_matches_giflib(path, kind);

        // The plain facts behind the comparison, at picture pixel (0, 0) of the second and
        // third cells (the first image's pixel there is not transparent).
        SvrImage img{};
        int32_t count = 0;
        float rate = 0;
        ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, &count, &rate), 0);
        EXPECT_EQ(count, 3);
        EXPECT_FLOAT_EQ(rate, 12.5f);
        ASSERT_EQ(img.nRows, 36);
        uint8_t kept = frames[0].pixels[0];
        // If the first image's pixel had the transparent index, a kept area and a cleared one
        // would look the same at (0, 0), and the checks below would prove nothing.
        ASSERT_NE(kept, 2);
        // A second frame of 6 x 4 at (3, 2) leaves pixel (0, 0) uncovered. It then shows index 2,
        // the fill, if the first frame was cleared, and the first frame's own pixel if it was
        // kept. The third cell must agree, because neither the second frame's area nor the third
        // frame at (7, 5) reaches that pixel.
        if (c.smallSecond) {
            uint8_t second = c.disposal[0] == 2 ? 2 : kept;
            EXPECT_EQ(img.pColor[12 * 9], second);
            EXPECT_EQ(img.pColor[2 * 12 * 9], second);
        }
        SvrImageFree(&img);
    }
}

TEST_F(GifDecoder, TransparentColourBecomesTheOnlyBlack) {
    Palette table = ramp_palette(8, 2);
    // Entries 0 and 5 are opaque black and entry 3 is a red that the file declares transparent. In
    // the map entry 3 has to become black, and 0 and 5 have to move to (1, 1, 1), so that black
    // stands for transparent alone.
    table[0] = {0, 0, 0};
    table[5] = {0, 0, 0};
    table[3] = {200, 10, 10};
    Frame f = frame(7, 6, 8, 1);
    f.disposal = 0;
    f.transparent = 3;
    std::string path = scratch_path("transparent.gif");
    write_gif(path, 7, 6, table, {f});
    expect_matches_giflib(path, SVR_PLANE_COLOR);

    SvrImage img{};
    float rate = 1.0f;
    ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, nullptr, &rate), 0);
    EXPECT_EQ(rate, 1.0f); // a delay of 0 leaves the caller's rate
    std::vector<Rgb> want = as_rgb(table);
    want[3] = {0, 0, 0};
    want[0] = want[5] = {1, 1, 1};
    EXPECT_EQ(map_entries(img), want);
    for (int i = 0; i < img.nColors; ++i) // all six bytes
        if (i != 3) {
            EXPECT_NE(memcmp(img.pColorMap + i * 6, "\0\0\0\0\0\0", 6), 0) << i;
        }
    SvrImageFree(&img);

    // A local table gets the same treatment when its image is transparent.
    Frame local = f;
    local.local = table;
    std::string localPath = scratch_path("transparent_local.gif");
    write_gif(localPath, 7, 6, {}, {local});
    ASSERT_EQ(svr_gif_read(localPath.c_str(), &img, SVR_PLANE_COLOR, nullptr, nullptr), 0);
    EXPECT_EQ(map_entries(img), want);
    SvrImageFree(&img);
}

TEST_F(GifDecoder, LocalColourTables) {
    Palette global = ramp_palette(4, 9), local = ramp_palette(16, 40);
    Frame only = frame(9, 7, 16, 2);
    only.local = local;
    std::string path = scratch_path("local.gif");
    // The empty palette makes write_gif leave out the global table, so the colours can come from
    // nowhere but the local one.
    write_gif(path, 9, 7, {}, {only});
    expect_matches_giflib(path, SVR_PLANE_COLOR);
    SvrImage img{};
    ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, nullptr, nullptr), 0);
    EXPECT_EQ(map_entries(img), as_rgb(local));
    SvrImageFree(&img);

    // Each image's depth or link values come from its own table: the local one for the
    // middle frame only.
    Frame a = frame(9, 7, 4, 0), b = frame(9, 7, 16, 1), c = frame(9, 7, 4, 2);
    b.local = local;
    write_gif(path, 9, 7, global, {a, b, c});
    expect_matches_giflib(path, SVR_PLANE_DEPTH);
    expect_matches_giflib(path, SVR_PLANE_LINK);
}

// Frames drawn with different tables keep their own colours in the one map.
TEST_F(GifDecoder, FramesKeepTheColoursOfTheirOwnTables) {
    const Palette global = ramp_palette(4, 9), localB = ramp_palette(16, 40),
                  localC = ramp_palette(8, 80), localA = ramp_palette(32, 120);
    struct Case {
        const char *what;
        // With localFirst the first frame brings localA; without it that frame uses the global
        // table. The last frame relies on the global table when both flags are set, which gives
        // the case of a global table used after a local one.
        bool global, localFirst;
        int disposal, transparent;
    } cases[] = {
        {"local tables over a global one, accumulating", true, false, 1, -1},
        {"local tables over a global one, background disposal", true, false, 2, 2},
        {"only local tables", false, true, 0, -1},
        {"the global table after a local one", true, true, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Frame a = frame(12, 9, c.localFirst ? 32 : 4, 0), b = frame(6, 4, 16, 3),
              last = frame(5, 4, 8, 6);
        if (c.localFirst) a.local = localA;
        b.left = 3, b.top = 2, b.local = localB;
        last.left = 7, last.top = 5;
        if (!c.global || !c.localFirst) last.local = localC;
        for (Frame *f : {&a, &b, &last}) f->disposal = c.disposal, f->transparent = c.transparent;
        const std::string path = scratch_path("tables.gif");
        write_gif(path, 12, 9, c.global ? global : Palette{}, {a, b, last});
        // The tables of a case hold at most 32 + 16 + 8 = 56 colours together, far fewer than the
        // 256 of a map, so each pixel must keep its exact colour.
        expect_colours_of_giflib(path);
        expect_matches_giflib(path, SVR_PLANE_DEPTH);
        expect_matches_giflib(path, SVR_PLANE_LINK);
        // Where the map holds every colour, 24 bits are the 8-bit result promoted.
        SvrImage eight{}, full{};
        ASSERT_EQ(svr_gif_read(path.c_str(), &eight, SVR_PLANE_COLOR, nullptr, nullptr), 0);
        ASSERT_EQ(svr_image_promote(&eight), 0);
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, &full, SVR_PLANE_COLOR, 24, 80), 0);
        ASSERT_EQ(full.colorSize, eight.colorSize);
        EXPECT_EQ(memcmp(full.pColor, eight.pColor, (size_t)full.colorSize), 0);
        SvrImageFree(&eight);
        SvrImageFree(&full);
    }
}

TEST_F(GifDecoder, ColoursBeyondTheMapTakeTheNearestEntry) {
    Frame a = frame(16, 16, 256, 0), b = frame(16, 16, 256, 5);
    // Two tables of 256 give up to 512 colours for a map of 256. The check below is therefore not
    // exact and accepts the nearest entry of the map.
    a.local = ramp_palette(256, 3);
    b.local = ramp_palette(256, 200);
    const std::string path = scratch_path("many.gif");
    write_gif(path, 16, 16, {}, {a, b});
    expect_colours_of_giflib(path, false);

    // At 24 bits every frame converts through its own table, exactly.
    const Expected e = expect_from_giflib(path, SVR_PLANE_COLOR);
    SvrImage img{};
    ASSERT_EQ(_SvrImageRead(path.c_str(), 0, &img, SVR_PLANE_COLOR, 24, 80), 0);
    ASSERT_EQ(img.bytesPerPixel, 4);
    ASSERT_EQ((size_t)img.colorSize, e.colours.size() * 4);
    int bad = 0;
    for (size_t i = 0; i < e.colours.size(); ++i) {
        const uint8_t *px = img.pColor + i * 4;
        // A 24-bit pixel takes four bytes, blue first, so the value is put together from byte 2
        // down to byte 0. Pixels where no image is drawn have -1 in colours and are left out of
        // the comparison.
        const int got = px[2] << 16 | px[1] << 8 | px[0];
        if (e.colours[i] >= 0 && got != e.colours[i] && ++bad <= 3)
            ADD_FAILURE() << "pixel " << i << " shows " << std::hex << got;
    }
    EXPECT_EQ(bad, 0);
    SvrImageFree(&img);
}

// ImageMagick's animations, with ImageMagick's own composition of the frames as the
// oracle: red, blue and green frames of their own tables; small frames accumulating over
// a white one; and the same cleared to the background after each frame.
TEST_F(GifDecoder, ImageMagickAnimations) {
    const std::string dir = scratch_path("");
    struct Case {
        const char *name, *arguments;
    } cases[] = {
        {"rgb.gif", "-size 6x4 xc:red xc:blue xc:green"},
        {"accumulate.gif", "-size 8x8 xc:white \\( -size 4x4 xc:red -repage +0+0 \\) "
                           "\\( -size 4x3 xc:blue -repage +4+5 \\) -set dispose none"},
        {"background.gif", "-size 8x8 xc:white \\( -size 4x4 xc:red -repage +0+0 \\) "
                           "\\( -size 4x3 xc:blue -repage +4+5 \\) -set dispose background"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name, rgba = path + ".rgba";
        const std::string make = std::string("convert ") + c.arguments + " " + path;
        // The test needs ImageMagick's convert command on the path; without it the test fails here
        // and is not skipped.
        ASSERT_EQ(system(make.c_str()), 0) << make;
        // With -coalesce each frame is written as the full picture shown at that time. The rgba:
        // output is raw bytes without a header, four per pixel, row by row and frame after frame.
        const std::string composed = "convert " + path + " -coalesce rgba:" + rgba;
        ASSERT_EQ(system(composed.c_str()), 0) << composed;
        const std::string frames = read_all(rgba);
        const int fill = expect_from_giflib(path, SVR_PLANE_COLOR).fill;

        SvrImage img{};
        int32_t count = 0;
        ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, &count, nullptr), 0);
        const int w = img.nRows / count, h = img.rowLength;
        ASSERT_EQ(frames.size(), (size_t)count * w * h * 4);
        int bad = 0;
        for (int k = 0; k < count; ++k)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // ImageMagick's output runs along rows and the decoder's plane along columns.
                    // With cells of 8 x 8, pixel (4, 5) of frame 1 is RGBA pixel (8 + 5) * 8 + 4 =
                    // 108, but stored byte (8 + 4) * 8 + 5 = 101.
                    const uint8_t *want =
                        (const uint8_t *)frames.data() + ((k * h + y) * w + x) * 4;
                    const int index = img.pColor[(size_t)(k * w + x) * h + y];
                    const uint8_t *got = img.pColorMap + index * 6;
                    // Alpha 0 means that nothing is drawn at the pixel, so the plane must hold the
                    // fill index there. Other pixels are compared by colour and not by index, so
                    // the order of the entries in the map does not matter.
                    const bool ok = want[3] == 0 ? index == fill
                                                 : index < img.nColors && got[0] == want[0] &&
                                                       got[2] == want[1] && got[4] == want[2];
                    if (!ok && ++bad <= 3)
                        ADD_FAILURE() << "frame " << k << " pixel " << x << "," << y;
                }
        EXPECT_EQ(bad, 0);
        SvrImageFree(&img);
    }
}

TEST_F(GifDecoder, FullCodeTableKeepsDecodingUntilCleared) {
    // Random-looking indices from 0 to 3 keep the matched strings short, so 65536 pixels need far
    // more codes than the 4096 the table can hold. The generator starts from a fixed number, so
    // each run decodes the same file.
    std::vector<uint8_t> pixels(256 * 256);
    uint32_t x = 12345;
    for (uint8_t &p : pixels) p = (x = x * 1103515245 + 12345) >> 16 & 3;
    std::string data = lzw_without_clears(pixels, 2);
    std::string path = scratch_path("full_table.gif");
    ASSERT_TRUE(write_file(path, screen(256, 256, 2) + image_block(0, 0, 256, 256, data) + ";"));
    expect_matches_giflib(path, SVR_PLANE_COLOR);
    SvrImage img{};
    ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, nullptr, nullptr), 0);
    // The last pixel of the picture comes from a code sent long after the table was full, so a
    // decoder that lost step there would show it here.
    EXPECT_EQ(img.pColor[255 * 256 + 255], pixels.back());
    SvrImageFree(&img);
}

TEST_F(GifDecoder, ImagesBeyondTheScreenWidenTheCell) {
    // A 4 x 4 screen with a 6 x 5 image at (3, 2): the cells grow to 9 x 7.
    std::string data = lzw_without_clears(pattern(6, 5, 4, 1), 2);
    std::string path = scratch_path("beyond.gif");
    ASSERT_TRUE(
        write_file(path, screen(4, 4, 2) + tiny_image() + image_block(3, 2, 6, 5, data) + ";"));
    expect_matches_giflib(path, SVR_PLANE_COLOR);
    expect_matches_giflib(path, SVR_PLANE_LINK);
}

TEST_F(GifDecoder, ImageDataBeyondTheRules) {
    // Pixels past the image's area are dropped, data after the end code is skipped, and an
    // image complete without end code is accepted.
    std::vector<uint8_t> pixels = pattern(4, 3, 4, 5), extra = pixels;
    // The 4 x 3 image needs 12 pixels; these seven come on top.
    extra.insert(extra.end(), {1, 2, 3, 1, 2, 3, 1});
    std::string normal = lzw_without_clears(pixels, 2);
    // Takes off the closing zero, adds a sub-block of two bytes that lies behind the end code, and
    // closes the list again.
    std::string afterEnd = normal.substr(0, normal.size() - 1) + std::string("\x02\x55\x55\0", 4);
    std::string packed;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= (uint32_t)code << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) packed += (char)(bits & 255);
    };
    for (uint8_t p : pixels) put(4), put(p); // each pixel after a clear code keeps 3 bits
    if (count > 0) packed += (char)(bits & 255);
    // The 12 pixels take two codes of 3 bits each, 72 bits in all, so packed holds 9 bytes and
    // fits one sub-block with its single length byte. The end code, 5, is left out.
    std::string noEnd = std::string(1, '\x02') + (char)packed.size() + packed + '\0';

    std::string reference = scratch_path("reference.gif"), path = scratch_path("odd_data.gif");
    // The well-formed twin of the odd files, and the one giflib reads. At (1, 1) on a 6 x 5 screen
    // the image has a border of fill on all sides, where a pixel written past its area would show.
    ASSERT_TRUE(write_file(reference, screen(6, 5, 2) + image_block(1, 1, 4, 3, normal) + ";"));
    Expected e = expect_from_giflib(reference, SVR_PLANE_COLOR);
    for (const std::string &data : {lzw_without_clears(extra, 2), afterEnd, noEnd}) {
        ASSERT_TRUE(write_file(path, screen(6, 5, 2) + image_block(1, 1, 4, 3, data) + ";"));
        SvrImage img{};
        ASSERT_EQ(svr_gif_read(path.c_str(), &img, SVR_PLANE_COLOR, nullptr, nullptr), 0);
        EXPECT_EQ(std::vector<uint8_t>(img.pColor, img.pColor + img.colorSize), e.plane);
        SvrImageFree(&img);
    }
    EXPECT_EQ(plat_test_message_count(), 0);
}

TEST_F(GifDecoder, ReplacesThePlaneItReads) {
    Palette table = ramp_palette(4, 3);
    std::string path = scratch_path("replace.gif");
    write_gif(path, 5, 3, table, {frame(5, 3, 4, 0)});
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK}) {
        OwnedImage owned;
        SvrImage before;
        memcpy(&before, &owned.img, sizeof before);
        ASSERT_EQ(svr_gif_read(path.c_str(), &owned.img, kind, nullptr, nullptr), 0);
        // Just the plane of the given kind may be replaced, and the colour plane brings its map
        // along. before still holds the old pointers, which are compared here but not followed.
        EXPECT_EQ(owned.img.pColor != before.pColor, kind == SVR_PLANE_COLOR);
        EXPECT_EQ(owned.img.pColorMap != before.pColorMap, kind == SVR_PLANE_COLOR);
        EXPECT_EQ(owned.img.pDepth != before.pDepth, kind == SVR_PLANE_DEPTH);
        EXPECT_EQ(owned.img.pLink != before.pLink, kind == SVR_PLANE_LINK);
    }
}

TEST_F(GifDecoder, SpritesThroughTheKernelInterface) {
    Palette table = ramp_palette(4, 7);
    // Entry 1 is an opaque black and entry 2 the transparent colour, so the pixels cover both
    // special cases of the 24-bit conversion.
    table[1] = {0, 0, 0};
    Frame a = frame(5, 4, 4, 0), b = frame(5, 4, 4, 2);
    a.disposal = b.disposal = 1;
    a.transparent = b.transparent = 2;
    a.delay = b.delay = 20;
    std::string path = scratch_path("sprite.gif");
    write_gif(path, 5, 4, table, {a, b});

    SvrImage img{};
    int32_t frames = 0;
    float rate = 0;
    ASSERT_EQ(_SvrSpriteRead(path.c_str(), 0, &img, SVR_PLANE_COLOR, 24, 80, &frames, &rate), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_FLOAT_EQ(rate, 5.0f);
    ASSERT_EQ(img.bytesPerPixel, 4);
    EXPECT_EQ(img.rowLength, 4);
    EXPECT_EQ(img.nRows, 10);
    // 24-bit sprites: blue, green, red, 0; the transparent colour black, black kept visible.
    Expected e = expect_from_giflib(path, SVR_PLANE_COLOR);
    for (size_t i = 0; i < e.plane.size(); ++i) {
        int index = e.plane[i];
        uint8_t want[4] = {table[index].Blue, table[index].Green, table[index].Red, 0};
        if (index == 2) want[0] = want[1] = want[2] = 0;
        if (index == 1) want[0] = want[1] = want[2] = 1;
        ASSERT_EQ(memcmp(img.pColor + i * 4, want, 4), 0) << "pixel " << i;
    }
    SvrImageFree(&img);

    ASSERT_EQ(_SvrImageRead(path.c_str(), 0, &img, SVR_PLANE_COLOR, 8, 80), 0);
    EXPECT_EQ(img.bytesPerPixel, 1);
    EXPECT_EQ(img.nColors, 4);
    EXPECT_EQ(img.nRows, 10);
    SvrImageFree(&img);

    // A failed read leaves the caller's defaults.
    ASSERT_TRUE(write_file(path, "GIF89a"));
    EXPECT_EQ(_SvrSpriteRead(path.c_str(), 0, &img, SVR_PLANE_COLOR, 8, 80, &frames, &rate),
              6202 * 256 + 12);
    // The 2 frames and rate 5 of the good read are gone: after a failure _SvrSpriteRead reports
    // one frame at rate 1, whereas svr_gif_read leaves both variables as they were.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(rate, 1.0f);
}

// ---- Bad input ---------------------------------------------------------------------------

TEST_F(GifDecoder, BadFilesFailCleanly) {
    Palette table = ramp_palette(8, 4);
    std::string good = scratch_path("good.gif");
    Frame f1 = frame(10, 8, 8, 0), f2 = frame(10, 8, 8, 1);
    f1.disposal = f2.disposal = 2;
    f1.transparent = f2.transparent = 1;
    f1.delay = f2.delay = 5;
    write_gif(good, 10, 8, table, {f1, f2});
    std::string bytes = read_all(good);
    ASSERT_GT(bytes.size(), 60u);

    // blocks1000 becomes one image and 999 comments, and blocks1001 has one comment more; the
    // value given to blocks1001 here is just the common start. The first is accepted with a
    // trailer after it, so the trailer does not count towards the limit of 1000.
    std::string blocks1001 = screen(4, 4, 2) + tiny_image(), blocks1000 = blocks1001;
    for (int i = 0; i < 999; ++i) blocks1000 += comment_block();
    blocks1001 = blocks1000 + comment_block();
    std::string bigScreen = screen(4, 4, 2);
    // Bytes 6 to 9 follow the six-byte signature and hold the screen's width and height, so both
    // become 65535.
    bigScreen[6] = bigScreen[7] = bigScreen[8] = bigScreen[9] = '\xFF';

    // The failing cases share these two statuses, so the list of messages is what tells many of
    // the causes apart. An empty list is a check too: such a file must be refused without a
    // message.
    const int opened = 6201 * 256 + 12, bad = 6202 * 256 + 12;
    struct Case {
        const char *what;
        std::string bytes;
        SvrStatus status;
        std::vector<std::string> messages;
    } cases[] = {
        {"PNG file", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), bad, {}},
        {"empty file", "", bad, {}},
        {"header only", "GIF89a", bad, {"GIF file ends unexpectedly.\n"}},
        {"no frame", screen(4, 4, 2) + ";", opened, {}},
        {"zero size",
         screen(0, 0, 2) + image_block(0, 0, 0, 0, lzw_without_clears({}, 2)) + ";",
         opened,
         {}},
        {"truncated in the image data",
         bytes.substr(0, bytes.size() / 2),
         bad,
         {"GIF image block could not be decoded.\n"}},
        {"truncated before the trailer",
         bytes.substr(0, bytes.size() - 1),
         bad,
         {"GIF file ends unexpectedly.\n"}},
        {"truncated in the global table", bytes.substr(0, 20), opened, {}},
        {"code size 1",
         screen(4, 4, 2) + image_block(0, 0, 4, 4, lzw_without_clears({0, 1, 1, 0}, 1)) + ";",
         bad,
         {"  Warning: Invalid GIF initial code size.\n",
          "  Invalid GIF initial code size=1.  Good-bye.\n",
          "GIF image block could not be decoded.\n"}},
        {"code size 9",
         screen(4, 4, 2) + image_block(0, 0, 4, 4, std::string("\x09\x01\x00\x00", 4)) + ";",
         bad,
         {"  Warning: Invalid GIF initial code size.\n",
          "  Invalid GIF initial code size=9.  Good-bye.\n",
          "GIF image block could not be decoded.\n"}},
        {"code past the next free one",
         screen(4, 4, 2) + image_block(0, 0, 4, 4, std::string("\x02\x02\xC4\x01\x00", 5)) + ";",
         bad,
         {"GIF image block could not be decoded.\n"}},
        {"unknown extension",
         screen(4, 4, 2) + tiny_image() + std::string("!\x33\x00;", 4),
         bad,
         {"Invalid GIF extension block code.  Good-bye...\n"}},
        {"unknown block",
         screen(4, 4, 2) + tiny_image() + "X;",
         bad,
         {"Invalid data block [88] found in GIF file.\n"}},
        {"huge screen",
         bigScreen + tiny_image() + ";",
         opened,
         {"GIF image of 65535 x 65535 pixels in 1 frames is too large: the limit is 268435456 "
          "pixels (TSV_MAX_PIXELS).\n"}},
        {"huge descriptor",
         screen(4, 4, 2) + image_block(65535, 65535, 65535, 65535, lzw_without_clears({1}, 2)) +
             ";",
         opened,
         {"GIF image of 131070 x 131070 pixels in 1 frames is too large: the limit is 268435456 "
          "pixels (TSV_MAX_PIXELS).\n"}},
        {"huge animation",
         [] {
             // 17 frames of 4096 x 4096 make 17 * 16777216 = 285212672 pixels, one frame more than
             // the limit of 268435456, which 16 frames would meet exactly. The size counts whole
             // cells, so the tiny images inside keep the file small.
             std::string s = screen(4096, 4096, 2);
             for (int i = 0; i < 17; ++i) s += tiny_image();
             return s + ";";
         }(),
         opened,
         {"GIF image of 4096 x 4096 pixels in 17 frames is too large: the limit is 268435456 "
          "pixels (TSV_MAX_PIXELS).\n"}},
        {"1000 blocks with the trailer", blocks1000 + ";", 0, {}},
        {"1001 blocks without trailer", blocks1001, bad, {"GIF file has more than 1000 blocks.\n"}},
    };
    std::string path = scratch_path("bad.gif");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file(path, c.bytes));
        for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_LINK}) {
            plat_test_clear_messages();
            OwnedImage owned;
            SvrImage before;
            memcpy(&before, &owned.img, sizeof before);
            // A failed read must leave both values at 7; the one case with status 0 is free to
            // change them.
            int32_t frames = 7;
            float rate = 7;
            EXPECT_EQ(svr_gif_read(path.c_str(), &owned.img, kind, &frames, &rate), c.status);
            EXPECT_EQ(messages(), c.messages);
            if (c.status != 0) {
                EXPECT_TRUE(owned.unchanged_since(before));
                EXPECT_EQ(frames, 7);
                EXPECT_EQ(rate, 7);
            }
        }
        // Nothing of a failed read shows in the next one.
        expect_matches_giflib(good, SVR_PLANE_COLOR);
    }
}

TEST_F(GifDecoder, MissingFileAndBadArguments) {
    SvrImage img{};
    EXPECT_EQ(svr_gif_read("/no/such/dir/x.gif", &img, 0, nullptr, nullptr), 6201 * 256 + 12);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Warning");
    EXPECT_STREQ(plat_test_message_text(0), "Failed to open file[/no/such/dir/x.gif]");
    // This call names a missing file as well, yet gives 17, so the image pointer is checked before
    // the file is opened. The unknown kind 3 in the next call ends with the same status as the
    // missing file.
    EXPECT_EQ(svr_gif_read("/no/such/dir/x.gif", nullptr, 0, nullptr, nullptr), 17);
    EXPECT_EQ(svr_gif_read("/no/such/dir/x.gif", &img, 3, nullptr, nullptr), 6201 * 256 + 12);
}

TEST_F(GifDecoder, ErrorMessagesUseTheErrorBox) {
    std::string path = scratch_path("unknown_block.gif");
    ASSERT_TRUE(write_file(path, screen(4, 4, 2) + tiny_image() + "X;"));
    SvrImage img{};
    svr_gif_read(path.c_str(), &img, 0, nullptr, nullptr);
    ASSERT_EQ(plat_test_message_count(), 1);
    // A file that cannot be opened is reported under the title "Tessaview Warning"; a bad block
    // inside a file that was opened comes under the error title.
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Error");
}

TEST_F(GifDecoder, AllocationFailuresLeaveTheImageAlone) {
    Palette global = ramp_palette(4, 1);
    Frame a = frame(6, 5, 4, 0), b = frame(6, 5, 16, 1);
    b.local = ramp_palette(16, 2);
    std::string path = scratch_path("alloc.gif");
    write_gif(path, 6, 5, global, {a, b});
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH}) {
        bool succeeded = false;
        // Lets the first allocation of the read fail, then the second, and so on until a read
        // succeeds, so each point of failure is visited without the test knowing their number.
        // After nine tries without success the loop ends and the check behind it fails.
        for (long n = 1; n < 10 && !succeeded; ++n) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", allocation " + std::to_string(n));
            OwnedImage owned;
            SvrImage before;
            memcpy(&before, &owned.img, sizeof before);
            // Set after OwnedImage has made its own allocations, which would otherwise be counted,
            // and switched off right after the read, so that nothing but svr_gif_read runs under
            // it.
            svr_test_fail_alloc(n);
            SvrStatus status = svr_gif_read(path.c_str(), &owned.img, kind, nullptr, nullptr);
            svr_test_fail_alloc(0);
            succeeded = status == 0;
            if (!succeeded) {
                EXPECT_TRUE(status == 6000 * 256 + 1 || status == 6100 * 256 + 1) << status;
                EXPECT_TRUE(owned.unchanged_since(before));
            }
        }
        EXPECT_TRUE(succeeded);
    }
}

} // namespace
