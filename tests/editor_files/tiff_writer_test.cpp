// The TIFF writer against libtiff (tags and pixels) and the kernel's reader.
#include "files/atomic_save.h"
#include "files/tiff_writer.h"

#include "fixtures.h"
#include "pictures.h"
#include "test_support.h"
#include "tsvplat.h"
#include "tsvplat_test.h"

#include "tsvplat_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

namespace {

struct TiffTags {
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, planar = 0, orientation = 0,
             unit = 0;
    float xres = 0, yres = 0;
    std::string software;
    uint32_t strips = 0;
    Picture pixels;
};

// A file that does not open gives the zeroed struct, so the mismatch shows in the caller's
// comparison and not here.
TiffTags read_with_libtiff(const std::string &path) {
    TiffTags t;
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return t;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &t.orientation);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yres);
    char *software = nullptr;
    // The text belongs to libtiff and goes with TIFFClose, so it is copied while the file is open.
    if (TIFFGetField(tif, TIFFTAG_SOFTWARE, &software)) t.software = software;
    t.strips = TIFFNumberOfStrips(tif);
    t.pixels = Picture{(int)t.width, (int)t.height, 3, {}};
    t.pixels.samples.resize((size_t)t.width * t.height * 3);
    for (uint32_t y = 0; y < t.height; ++y)
        TIFFReadScanline(tif, &t.pixels.samples[(size_t)y * t.width * 3], y, 0);
    TIFFClose(tif);
    return t;
}

// Each test has one image record, freed once at the end. A test that sets the same plane twice has
// to free the first one itself. Messages are cleared beforehand, so counts start at 0.
class TiffWriter : public ::testing::Test {
  protected:
    void SetUp() override { plat_test_reset(); }
    void TearDown() override { SvrImageFree(&img); }
    SvrImage img{};
};

TEST_F(TiffWriter, ColourPlanesReadBackExactly) {
    // 100 x 20: one strip of 20 rows inline; 1400 wide: 4200 bytes a row, one row a strip;
    // 300 x 30: 8 rows a strip, a short last strip.
    struct Case {
        // Strips follow from the row size. At 300 wide a row is 900 bytes and 8 rows make 7200; 30
        // rows then need three full strips and one of 6.
        int width, height;
        uint32_t rowsPerStrip, strips;
    } cases[] = {{100, 20, 20, 1}, {1400, 3, 1, 3}, {300, 30, 8, 4}, {1, 1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        // Frees the planes of the previous size, as set_color_plane overwrites the pointer. On the
        // first pass the record is still empty.
        SvrImageFree(&img);
        Picture picture = pattern_picture(c.width, c.height, 3, 256);
        set_color_plane(img, picture);
        std::string path = scratch_path("colour.tif");
        ASSERT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, path.c_str()), 0);

        TiffTags t = read_with_libtiff(path);
        EXPECT_EQ(t.width, (uint32_t)c.width);
        EXPECT_EQ(t.height, (uint32_t)c.height);
        EXPECT_EQ(t.rowsPerStrip, c.rowsPerStrip);
        EXPECT_EQ(t.strips, c.strips);
        EXPECT_EQ(t.samples, 3);
        EXPECT_EQ(t.bits, 8);
        EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(t.compression, COMPRESSION_NONE);
        EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
        EXPECT_EQ(t.orientation, ORIENTATION_TOPLEFT);
        EXPECT_EQ(t.unit, RESUNIT_INCH);
        EXPECT_EQ(t.xres, 300.0f);
        EXPECT_EQ(t.yres, 300.0f);
        EXPECT_EQ(t.software, "TsvEdit, Quorvel Tessaview Editor");
        // The pixels are compared twice. libtiff judges the file independently of the kernel; the
        // kernel's reader below must then bring back the same picture from its column order.
        EXPECT_TRUE(t.pixels == picture);

        ReadBack back(path, SVR_PLANE_COLOR);
        ASSERT_EQ(back.status, 0);
        EXPECT_TRUE(plane_picture(back.img, SVR_PLANE_COLOR) == picture);
    }
}

TEST_F(TiffWriter, FileLayoutIsTheFixedOne) {
    set_color_plane(img, pattern_picture(100, 20, 3, 256));
    std::string path = scratch_path("layout.tif");
    ASSERT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, path.c_str()), 0);
    std::string b = file_bytes(path);
    // Values are read as little-endian. The cast to uint8_t comes first because a plain char may
    // be negative, and its sign bits would spill over the upper byte.
    auto u16 = [&](size_t at) {
        return (unsigned)(uint8_t)b[at] | (unsigned)(uint8_t)b[at + 1] << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(b.substr(0, 2), "II");
    EXPECT_EQ(u16(2), 42u);
    EXPECT_EQ(u32(4), 8u);
    // The directory starts at byte 8 with a two-byte count, so entry i begins at 10 + 12 * i: tag
    // at +0, type at +2, count at +4, value or offset at +8.
    EXPECT_EQ(u16(8), 16u);
    const unsigned tags[16] = {254, 256, 257, 258, 259, 262, 273, 274,
                               277, 278, 279, 282, 283, 284, 296, 305};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(u16(10 + 12 * i), tags[i]) << i;
    EXPECT_EQ(u16(10 + 2), 3u); // NewSubfileType as SHORT
    // Tags 273 and 279, the strip offsets and strip byte counts, are entries 6 and 10 in the list
    // above, at bytes 82 and 130. With a single strip their values sit in the entries themselves.
    const size_t strip = 10 + 12 * 6, counts = 10 + 12 * 10;
    EXPECT_EQ(u32(strip + 4), 1u);
    EXPECT_EQ(u32(counts + 4), 1u);
    EXPECT_EQ(u32(counts + 8), 6000u); // the byte count inline
    EXPECT_EQ(u32(10 + 12 * 16), 0u);  // no next directory
    // The pixels, 100 * 20 * 3 = 6000 bytes, are followed by 8 more bytes and then the end of the
    // file.
    EXPECT_EQ(b.size(), u32(strip + 8) + 6000u + 8u);
}

TEST_F(TiffWriter, EightBitPlaneIsWrittenThroughItsMap) {
    Picture indices = pattern_picture(7, 5, 1, 4);
    std::vector<uint8_t> map = {10, 20, 30, 200, 0, 0, 0, 200, 0, 1, 2, 255};
    set_color_plane(img, indices, map);
    std::string path = scratch_path("mapped.tif");
    ASSERT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, path.c_str()), 0);
    // Each index picks a triple of the map: index 1 reads bytes 3 to 5, which is 200, 0, 0. The
    // map has 4 triples, so the indices have to stay below 4.
    Picture expected{7, 5, 3, {}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 3; ++c) expected.samples.push_back(map[indices.at(x, y) * 3 + c]);
    EXPECT_TRUE(read_with_libtiff(path).pixels == expected);
}

TEST_F(TiffWriter, LinkAndDepthPlanesReadBackAsMaps) {
    Picture ids{6, 4, 1, std::vector<uint8_t>(24, 0)};
    // Samples run row by row with 6 to a row, so index 1 is (1, 0) and 6 * 3 + 5 is (5, 3).
    ids.samples[1] = 3;
    ids.samples[6 * 3 + 5] = 7;
    set_color_plane(img, pattern_picture(9, 9, 3, 256)); // of another size: not written
    set_link_plane(img, ids);
    std::string path = scratch_path("link.tif");
    ASSERT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_LINK, path.c_str()), 0);
    Picture rgb = read_with_libtiff(path).pixels;
    ASSERT_EQ(rgb.width, 6);
    // The id travels in the red channel; green and blue stay 0.
    EXPECT_EQ(rgb.at(1, 0, 0), 3);
    EXPECT_EQ(rgb.at(5, 3, 0), 7);
    EXPECT_EQ(rgb.at(5, 3, 1) + rgb.at(5, 3, 2) + rgb.at(0, 0, 0), 0);
    ReadBack link(path, SVR_PLANE_LINK);
    ASSERT_EQ(link.status, 0);
    EXPECT_TRUE(plane_picture(link.img, SVR_PLANE_LINK) == ids);

    Picture depth = pattern_picture(9, 9, 1, 256);
    // This works because the depth picture is 9 x 9, like the colour plane set above.
    set_depth_plane(img, depth);
    ASSERT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_DEPTH, path.c_str()), 0);
    ReadBack back(path, SVR_PLANE_DEPTH);
    ASSERT_EQ(back.status, 0);
    EXPECT_TRUE(plane_picture(back.img, SVR_PLANE_DEPTH) == depth);
}

TEST_F(TiffWriter, FailuresAreReportedAndKeepThePreviousFile) {
    set_color_plane(img, pattern_picture(4, 4, 3, 256));
    EXPECT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, nullptr), -1);
    // Messages pile up through this test, so the expected counts go 1, 2, 3 and the last one is
    // read at index 2.
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_text(0), "Null pointer for Tiff file name!");
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Fatal Error");

    // No link plane to write.
    std::string path = scratch_path("absent.tif");
    EXPECT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_LINK, path.c_str()), -1);
    EXPECT_EQ(plat_test_message_count(), 2);

    // A read-only folder: the old picture stays.
    std::string old = read_only_file("old.tif");
    if (old.empty()) GTEST_SKIP() << "no read-only folder";
    // Read from disk, not assumed, because for root the file is one of /sys and does not hold
    // "previous".
    const std::string before = file_bytes(old);
    EXPECT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, old.c_str()), -1);
    ASSERT_EQ(plat_test_message_count(), 3);
    EXPECT_STREQ(plat_test_message_text(2),
                 ("Failed to open output image [" + old + "]\n").c_str());
    EXPECT_STREQ(plat_test_message_title(2), "Tessaview Warning");
    EXPECT_EQ(file_bytes(old), before);
    restore_writable(old);
}

TEST_F(TiffWriter, AnInterruptedSaveLeavesTheOldFile) {
    set_color_plane(img, pattern_picture(4, 4, 3, 256));
    std::string path = scratch_path("interrupted.tif");
    ASSERT_TRUE(write_file(path, "previous"));
    // Arms one interruption. The failed save uses it up, so the last save of this test goes
    // through without a reset.
    atomic_save_test_interrupt(1);
    EXPECT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, path.c_str()), -1);
    EXPECT_EQ(file_bytes(path), "previous");
    EXPECT_NE(std::string(plat_test_message_text(0)).find(path), std::string::npos);
    // The next save goes through.
    EXPECT_EQ(WriteTiffImage(nullptr, &img, SVR_PLANE_COLOR, path.c_str()), 0);
    EXPECT_EQ(file_bytes(path).substr(0, 2), "II");
}

} // namespace
