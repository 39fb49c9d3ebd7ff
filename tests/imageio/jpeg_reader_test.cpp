// The JPEG reader against libjpeg's own decompression of streams that libjpeg wrote.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "reader_test_util.h"
#include "test_support.h"

#include "core/alloc.h"
#include "imageio/readers.h"
#include "tsvplat.h"

namespace {

// A failed write marks the test as failed but still returns the path, so the read that follows
// fails as well. The name matters as much as the bytes, since the reader treats the same content
// differently under different endings.
std::string jpeg_file(const std::string &name, const std::string &bytes) {
    std::string path = scratch_path(name);
    EXPECT_TRUE(write_file(path, bytes));
    return path;
}

// A colour picture with smooth areas and edges, so quantisation has work to do.
Picture photo(int width, int height, int channels) {
    Picture p{width, height, channels, {}};
    // Samples are pushed row by row with the channels interleaved. Red ramps along x, green along
    // y, and blue alternates between 20 and 220 in 8 x 8 squares. With width 29, x = 1 gives 9 and
    // x = 28 gives 255. Width must exceed 1, and so must height once there is a second channel, or
    // the ramps divide by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                p.samples.push_back((uint8_t)(c == 0   ? x * 255 / (width - 1)
                                              : c == 1 ? y * 255 / (height - 1)
                                                       : ((x / 8 + y / 8) % 2) * 200 + 20));
    return p;
}

// Repeats each grey sample three times so that it compares with a colour plane read as RGB. Only 1
// and 3 channels give a sensible result, because everything other than 3 is treated as grey.
Picture rgb_of(const Picture &p) {
    if (p.channels == 3) return p;
    Picture out{p.width, p.height, 3, {}};
    for (uint8_t v : p.samples) out.samples.insert(out.samples.end(), {v, v, v});
    return out;
}

Picture first_channel(const Picture &p) {
    Picture out{p.width, p.height, 1, {}};
    // The step is the channel count, so a colour picture yields its reds and a grey one a plain
    // copy. A count of zero would never advance.
    for (size_t i = 0; i < p.samples.size(); i += p.channels) out.samples.push_back(p.samples[i]);
    return out;
}

} // namespace

TEST(JpegReader, TrueColourAndGreyMatchLibjpeg) {
    for (int channels : {3, 1})
        for (bool progressive : {false, true}) {
            const std::string stream = encode_jpeg(photo(29, 17, channels), 85, progressive);
            const std::string path = jpeg_file("photo.jpg", stream);
            // The trace number packs both loop variables: 31 is progressive colour, 10 is
            // non-progressive grey.
            SCOPED_TRACE(channels * 10 + progressive);
            // The oracle decodes the very stream the reader gets, so the loss from compression is
            // the same on both sides and the pixels can be compared exactly.
            const Picture want = jpeg_oracle(stream).picture;

            ScopedImage img;
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), 0);
            EXPECT_EQ(img->bytesPerPixel, 4);
            // A row of the record is a column of the picture: the row length is the height 17 and
            // the row count is the width 29.
            EXPECT_EQ(img->rowLength, 17);
            EXPECT_EQ(img->nRows, 29);
            EXPECT_EQ(img->stride, 17 * 4);
            EXPECT_EQ(img->colorSize, 17 * 29 * 4);
            EXPECT_EQ(img->nColors, 0);
            EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), rgb_of(want));
            for (int i = 0; i < 17 * 29; ++i) ASSERT_EQ(img->pColor[i * 4 + 3], 0);

            // Depth and link planes hold the first component (red or grey), whatever the
            // colour depth asked for.
            for (int depth : {8, 24}) {
                // These reads go into the record that already holds the colour plane, whose size
                // they match.
                ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_DEPTH, depth, 80), 0);
                EXPECT_EQ(plane_picture(img.img, SVR_PLANE_DEPTH), first_channel(want));
                ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_LINK, depth, 80), 0);
                EXPECT_EQ(img->linkRowLength, 17);
                EXPECT_EQ(img->linkRows, 29);
                EXPECT_EQ(plane_picture(img.img, SVR_PLANE_LINK), first_channel(want));
            }
        }
}

TEST(JpegReader, EightBitQuantisesToAtMostNColours) {
    for (int channels : {3, 1})
        for (int ncolors : {8, 80, 128, 256}) {
            SCOPED_TRACE(channels * 1000 + ncolors);
            const std::string stream = encode_jpeg(photo(40, 24, channels));
            const std::string path = jpeg_file("q.JPG", stream); // upper case is known too
            // The oracle quantises with the same colour limit. Its map has three bytes per entry
            // and may hold fewer entries than were asked for, so the reader's count is checked
            // against the map's size as well as the limit.
            const JpegDecoded want = jpeg_oracle(stream, ncolors);
            ScopedImage img;
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, ncolors), 0);
            EXPECT_EQ(img->bytesPerPixel, 1);
            EXPECT_EQ(img->stride, 24);
            EXPECT_LE(img->nColors, ncolors);
            EXPECT_EQ((size_t)img->nColors * 3, want.map.size());
            EXPECT_EQ(raw_color_picture(img.img), want.picture);
            for (int i = 0; i < img->nColors; ++i)
                for (int c = 0; c < 3; ++c) {
                    // A map entry takes six bytes, two per component, and both bytes hold the same
                    // 8-bit value. Green of entry 2 is at bytes 14 and 15 here and at byte 7 of
                    // the oracle's map.
                    EXPECT_EQ(img->pColorMap[i * 6 + c * 2], want.map[i * 3 + c]);
                    EXPECT_EQ(img->pColorMap[i * 6 + c * 2 + 1], want.map[i * 3 + c]);
                }
        }
}

TEST(JpegReader, WrappedFilesStartAtTheirJpegStream) {
    const std::string stream = encode_jpeg(photo(16, 8, 3));
    const Picture want = rgb_of(jpeg_oracle(stream).picture);
    // The first prefix contains FF D8 FF followed by 01, so matching only three bytes would start
    // too early, at offset 11. Its explicit length of 21 also takes in the literal's closing zero
    // byte.
    struct Case {
        const char *name;
        std::string prefix;
    } cases[] = {
        {"a.svh", std::string("SVH header \xFF\xD8\xFF\x01 more", 21)},
        // An FF just before the stream's own FF D8 FF E0 must not hide it.
        {"b.SVH", std::string("header\xFF", 7)},
        {"c.svj", std::string(16, '\x7F')},
        {"d.SVJ", std::string(16, '\xFF')},
    };
    for (const Case &c : cases) {
        const std::string path = jpeg_file(c.name, c.prefix + stream);
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), 0) << c.name;
        EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), want) << c.name;
    }
    // Without its wrapper name the same file is no JPEG.
    const std::string plain = jpeg_file("wrapped.jpg", cases[2].prefix + stream);
    ScopedImage img;
    EXPECT_EQ(_SvrImageRead(plain.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), 6201 * 256 + 12);
}

TEST(JpegReader, BadFilesFailAndLeaveTheImageAlone) {
    const std::string stream = encode_jpeg(photo(64, 48, 3));
    const std::string good = jpeg_file("good.jpg", stream);
    std::string corruptData = stream;
    for (size_t i = stream.size() / 2; i < stream.size() / 2 + 40; ++i) corruptData[i] = '\x00';
    // The first four cases fail with 6201 in the upper part of the status. The truncated file
    // keeps two thirds of its bytes, enough to get past the header, and fails with 6202.
    struct Case {
        const char *what;
        std::string path;
        SvrStatus want;
    } cases[] = {
        {"missing", scratch_path("missing.jpg"), 6201 * 256 + 12},
        {"empty", jpeg_file("empty.jpg", ""), 6201 * 256 + 12},
        {"not a JPEG", jpeg_file("text.jpg", "plain text, no markers"), 6201 * 256 + 12},
        {"header only", jpeg_file("header.jpg", stream.substr(0, 200)), 6201 * 256 + 12},
        {"truncated", jpeg_file("cut.jpg", stream.substr(0, stream.size() * 2 / 3)),
         6202 * 256 + 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        ASSERT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_LINK, 8, 80), 0);
        // A plain copy of the record, so nothing is released through it. The later comparison
        // covers the record's own bytes, such as its pointers and sizes, not the pixels they lead
        // to.
        const SvrImage before = img.img;
        for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK})
            for (int depth : {8, 24}) {
                EXPECT_EQ(_SvrImageRead(c.path.c_str(), 0, img.get(), kind, depth, 80), c.want);
                EXPECT_TRUE(same_record(before, img.img));
            }
    }
    // Quantisation below what libjpeg can do is the library's error, reported as such.
    ScopedImage img;
    EXPECT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 2), 6201 * 256 + 12);

    // The picture has 3072 pixels and the limit is set to 3071, so it is exceeded by exactly one.
    svr_test_set_pixel_limit(64 * 48 - 1);
    EXPECT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 6202 * 256 + 12);
    svr_test_set_pixel_limit(0);
    EXPECT_EQ(img->pColor, nullptr);
}

TEST(JpegReader, AllocationFailuresLeaveTheImageAlone) {
    const std::string path = jpeg_file("alloc.jpg", encode_jpeg(photo(20, 10, 3)));
    ScopedImage img;
    ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), 0);
    const SvrImage before = img.img;
    std::vector<SvrStatus> seen;
    // Fails the first allocation, then the second, and so on until a read succeeds because it
    // needs fewer than n. Two failures are expected, so the third pass ends the loop.
    for (long n = 1;; ++n) {
        svr_test_fail_alloc(n);
        SvrStatus status = _SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80);
        // Disarmed straight after the read, since on the last pass the failure has not been used
        // up and could hit a later allocation.
        svr_test_fail_alloc(0);
        if (status == 0) break;
        EXPECT_TRUE(same_record(before, img.img));
        seen.push_back(status);
    }
    EXPECT_EQ(seen, (std::vector<SvrStatus>{6000 * 256 + 1, 6100 * 256 + 1}));
}
