// The TIFF reader against libtiff's own reading of files that libtiff wrote.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "reader_test_util.h"
#include "test_support.h"
#include "tsvplat_test.h"

#include "core/alloc.h"
#include "imageio/readers.h"
#include "tsvplat.h"

#include <tiffio.h>

#include <fstream>
#include <sstream>

namespace {

// A failed write is reported with the file's name, but the path is returned anyway and the caller
// carries on.
std::string fixture(const Picture &p, const TiffOptions &o, const std::string &name) {
    std::string path = scratch_path(name);
    EXPECT_TRUE(write_tiff(path, p, o)) << name;
    return path;
}

// Only these five options go into the name. Files that differ in anything else, such as
// compression or channel count, need a name or prefix of their own to stay apart.
std::string case_name(const TiffOptions &o) {
    std::ostringstream s;
    s << "bits" << o.bits << "_ph" << o.photometric << "_or" << o.orientation << "_fill"
      << o.fillOrder << "_tile" << o.tile << ".tif";
    return s.str();
}

// The red of each palette index, as depth and link planes of palette images hold it.
Picture red_of_palette(const Picture &indices, int bits) {
    // The palette has three bytes per entry with red first, so index 5 takes byte 15. Size and
    // channel count are kept from the index picture, and its indices must lie within the palette
    // for this depth.
    std::vector<uint8_t> rgb = fixture_palette_rgb(bits);
    Picture out = indices;
    for (uint8_t &v : out.samples) v = rgb[v * 3];
    return out;
}

} // namespace

TEST(TiffReader, OneSamplePicturesKeepTheirIndicesAndMatchLibtiff) {
    // Odd sizes: rows end inside a byte for every packed depth.
    for (int bits : {1, 2, 4, 8})
        for (int photometric :
             {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_PALETTE}) {
            // The last argument is the number of sample values the depth can hold, 2, 4, 16 or
            // 256. At 4 bits a row of 13 samples takes six and a half bytes.
            const Picture picture = pattern_picture(13, 7, 1, 1 << bits);
            TiffOptions o;
            o.bits = bits;
            o.photometric = photometric;
            const std::string path = fixture(picture, o, case_name(o));
            SCOPED_TRACE(path);
            const Picture upright = tiff_rgba_oracle(path);

            ScopedImage colour;
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, colour.get(), SVR_PLANE_COLOR, 8, 80), 0);
            EXPECT_EQ(colour->bytesPerPixel, 1);
            // Picture columns are stored as rows of the record, so the row length is the height 7
            // and the row count is the width 13.
            EXPECT_EQ(colour->rowLength, 7);
            EXPECT_EQ(colour->nRows, 13);
            EXPECT_EQ(colour->stride, 7);
            EXPECT_EQ(colour->colorSize, 91);
            // The map has 256 entries even for a 1-bit file, and the limit of 80 passed in does
            // not reduce it: these files are not quantised as JPEG pictures are.
            EXPECT_EQ(colour->nColors, 256);
            // The stored samples stay as they were written, even for min-is-white files. Any
            // inversion is in the colour map, which is why the next check, made through the map,
            // matches libtiff.
            EXPECT_EQ(raw_color_picture(colour.img), picture);
            EXPECT_EQ(plane_picture(colour.img, SVR_PLANE_COLOR), upright);

            ScopedImage promoted;
            // Asking for 24 bits replaces each index by its colour, so the result has four bytes
            // per pixel and no map.
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, promoted.get(), SVR_PLANE_COLOR, 24, 80), 0);
            EXPECT_EQ(promoted->bytesPerPixel, 4);
            EXPECT_EQ(promoted->nColors, 0);
            EXPECT_EQ(plane_picture(promoted.img, SVR_PLANE_COLOR), upright);

            // Grey samples reach the depth and link planes unchanged, neither inverted for
            // min-is-white nor stretched to 255: a 1-bit file gives only 0 and 1. Palette files
            // give the red of each entry instead.
            const Picture planeWant =
                photometric == PHOTOMETRIC_PALETTE ? red_of_palette(picture, bits) : picture;
            // The depth plane goes into the record that already holds the 13 x 7 colour plane, and
            // is accepted because the sizes agree.
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, colour.get(), SVR_PLANE_DEPTH, 8, 80), 0);
            EXPECT_EQ(plane_picture(colour.img, SVR_PLANE_DEPTH), planeWant);
            EXPECT_EQ(colour->depthBase, 0);
            EXPECT_EQ(colour->depthScale, 1.0f);
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, colour.get(), SVR_PLANE_LINK, 8, 80), 0);
            EXPECT_EQ(colour->linkRowLength, 7);
            EXPECT_EQ(colour->linkRows, 13);
            EXPECT_EQ(plane_picture(colour.img, SVR_PLANE_LINK), planeWant);
        }
}

TEST(TiffReader, FillOrderAndTilesDoNotChangeThePicture) {
    for (int bits : {1, 2, 4, 8})
        for (int variant = 0; variant < 2; ++variant) {
            // Neither side is a multiple of 16, so the tiled variant needs three tiles across and
            // two down, with 5 columns used in the last tile of a row and 5 rows in the bottom
            // ones. A 1-bit row also ends inside its fifth byte.
            const Picture picture = pattern_picture(37, 21, 1, 1 << bits);
            TiffOptions o;
            o.bits = bits;
            if (variant == 0)
                o.fillOrder = FILLORDER_LSB2MSB;
            else
                o.tile = 16; // partial tiles at the right and bottom edges
            const std::string path = fixture(picture, o, case_name(o));
            SCOPED_TRACE(path);
            ScopedImage img;
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
            // The indices are checked against the source picture and the colours against libtiff,
            // so a mistake in unpacking and one in the map show up separately.
            EXPECT_EQ(raw_color_picture(img.img), picture);
            EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), tiff_rgba_oracle(path));
        }
}

TEST(TiffReader, EveryOrientationStoresTheUprightPicture) {
    for (int bits : {1, 4, 8})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const Picture picture = pattern_picture(11, 6, 1, 1 << bits);
            TiffOptions o;
            o.bits = bits;
            o.photometric = PHOTOMETRIC_PALETTE;
            o.orientation = orientation;
            const std::string path = fixture(picture, o, case_name(o));
            SCOPED_TRACE(path);
            ScopedImage img;
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
            // Orientations 5 to 8 exchange rows and columns in the file, yet the record keeps the
            // dimensions of the upright 11 x 6 picture.
            EXPECT_EQ(img->rowLength, 6);
            EXPECT_EQ(img->nRows, 11);
            EXPECT_EQ(raw_color_picture(img.img), picture);
            // libtiff itself only flips: it shows orientations 1 to 4 upright.
            if (orientation <= 4) {
                EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), tiff_rgba_oracle(path));
            }
        }

    // The colour files are compared with the source picture for all eight orientations, because
    // libtiff's own reading is upright only for the first four.
    const Picture rgb = pattern_picture(9, 5, 3, 256);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        TiffOptions o;
        o.photometric = PHOTOMETRIC_RGB;
        o.orientation = orientation;
        // The prefix keeps these files apart from palette files whose listed options might
        // otherwise give the same name.
        const std::string path = fixture(rgb, o, "rgb_" + case_name(o));
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), rgb) << path;
    }
}

TEST(TiffReader, BilevelMinIsWhiteMapsZeroToWhite) {
    TiffOptions o;
    o.bits = 1;
    o.photometric = PHOTOMETRIC_MINISWHITE;
    const std::string path = fixture(pattern_picture(8, 2, 1, 2), o, "white.tif");
    ScopedImage img;
    ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
    // Each entry is six bytes, two per component. Index 0 must be white and index 1, which starts
    // at byte 6, black; comparing whole entries checks both bytes of each component.
    const uint8_t white[6] = {255, 255, 255, 255, 255, 255}, black[6] = {};
    EXPECT_EQ(memcmp(img->pColorMap, white, 6), 0);
    EXPECT_EQ(memcmp(img->pColorMap + 6, black, 6), 0);
}

// Through libtiff's colour conversion, however tall the strips: a picture in one strip is
// read in bands of rows, and shows what the library's own RGBA reading shows.
TEST(TiffReader, OtherLayoutsBecomeFourBytePixels) {
    // 1048576 rows per strip is far more than the tallest picture here, 601 rows, so the whole
    // picture lands in a single strip.
    constexpr int kOneStrip = 1 << 20;
    struct Case {
        const char *name;
        int width, height, channels, bits, photometric, compression, rowsPerStrip, alpha;
        int orientation;
    } cases[] = {
        {"rgb_lzw.tif", 10, 6, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, 3, 0, 1},
        {"rgb_packbits.tif", 10, 6, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, 3, 0, 1},
        {"grey16.tif", 10, 6, 1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 3, 0, 1},
        // Several bands of rows, the last one short, in each orientation's direction.
        {"rgba_one_strip.tif", 1000, 601, 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, kOneStrip,
         EXTRASAMPLE_UNASSALPHA, 1},
        {"rgba_one_strip_turned.tif", 1000, 601, 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, kOneStrip,
         EXTRASAMPLE_ASSOCALPHA, 3},
        {"rgb16_one_strip.tif", 300, 200, 3, 16, PHOTOMETRIC_RGB, COMPRESSION_LZW, kOneStrip, 0, 1},
        {"cmyk_one_strip.tif", 40, 30, 4, 8, PHOTOMETRIC_SEPARATED, COMPRESSION_PACKBITS, kOneStrip,
         0, 1},
        {"grey_alpha_tall_strips.tif", 50, 300, 2, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 100,
         EXTRASAMPLE_ASSOCALPHA, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = pattern_picture(c.width, c.height, c.channels, 256);
        TiffOptions o;
        o.bits = c.bits;
        o.photometric = c.photometric;
        o.compression = c.compression;
        o.rowsPerStrip = c.rowsPerStrip;
        o.alpha = c.alpha;
        o.orientation = c.orientation;
        const std::string path = fixture(picture, o, c.name);
        // The expected picture comes from libtiff and not from the source, because 16-bit samples,
        // CMYK and alpha are converted on the way to RGB.
        const Picture oracle = tiff_rgba_oracle(path);
        // The orientations used here, 1, 3 and 4, do not exchange the sides, so the oracle must
        // have the source's width. Stopping on a mismatch keeps the comparisons below meaningful.
        ASSERT_EQ(oracle.width, c.width);
        ScopedImage img;
        // Eight bits are asked for, but these layouts still give four bytes per pixel and no map.
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        EXPECT_EQ(img->bytesPerPixel, 4);
        EXPECT_EQ(img->stride, c.height * 4);
        EXPECT_EQ(img->nColors, 0);
        EXPECT_EQ(img->pColorMap, nullptr);
        EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), oracle);
        // ORs the fourth byte of every pixel together, so a single nonzero one shows. Alpha in the
        // file must not end up there.
        int fourth = 0;
        for (int i = 0; i < c.width * c.height; ++i) fourth |= img->pColor[i * 4 + 3];
        EXPECT_EQ(fourth, 0);

        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_LINK, 8, 80), 0);
        // The link plane holds red after conversion to RGB, so the expectation takes every third
        // oracle sample. For grey files red equals the grey value.
        Picture want{oracle.width, oracle.height, 1, {}};
        for (size_t i = 0; i < oracle.samples.size(); i += 3)
            want.samples.push_back(oracle.samples[i]);
        EXPECT_EQ(plane_picture(img.img, SVR_PLANE_LINK), want);
    }
}

TEST(TiffReader, PalettesOfEitherScaleShowTheirColours) {
    // Entries scaled v * 256 (low byte 0) or left as 8-bit values are both shown by
    // libtiff; the kernel's map must hold the intensity in the low byte either way.
    for (int scale : {256, 1}) {
        TiffOptions o;
        o.bits = 4;
        o.photometric = PHOTOMETRIC_PALETTE;
        std::vector<uint8_t> rgb = fixture_palette_rgb(4);
        for (int i = 0; i < 16; ++i) {
            // An intensity of 200 is written as 51200 with scale 256, whose low byte is 0, and as
            // 200 with scale 1. The largest product, 65280, still fits in 16 bits.
            o.red.push_back((uint16_t)(rgb[i * 3] * scale));
            o.green.push_back((uint16_t)(rgb[i * 3 + 1] * scale));
            o.blue.push_back((uint16_t)(rgb[i * 3 + 2] * scale));
        }
        const std::string path =
            fixture(pattern_picture(9, 4, 1, 16), o, "palette" + std::to_string(scale) + ".tif");
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        EXPECT_EQ(plane_picture(img.img, SVR_PLANE_COLOR), tiff_rgba_oracle(path)) << scale;
    }
}

TEST(TiffReader, DepthMapMustMatchTheColourPlane) {
    TiffOptions o;
    const std::string colourPath = fixture(pattern_picture(13, 7, 1, 256), o, "c.tif");
    // One column narrower than the colour file, the smallest mismatch in width.
    const std::string narrow = fixture(pattern_picture(12, 7, 1, 256), o, "d12.tif");
    ScopedImage img;
    ASSERT_EQ(_SvrImageRead(colourPath.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
    SvrImage before = img.img;
    EXPECT_EQ(_SvrImageRead(narrow.c_str(), 0, img.get(), SVR_PLANE_DEPTH, 8, 80), 6202 * 256 + 12);
    EXPECT_TRUE(same_record(before, img.img));
    // The link plane has a size of its own.
    EXPECT_EQ(_SvrImageRead(narrow.c_str(), 0, img.get(), SVR_PLANE_LINK, 8, 80), 0);
    // The link plane took the narrow file that was just refused as depth; its row count is the
    // picture's width.
    EXPECT_EQ(img->linkRows, 12);
    EXPECT_EQ(_SvrImageRead(colourPath.c_str(), 0, img.get(), SVR_PLANE_DEPTH, 8, 80), 0);
    // ... and a new colour picture must fit the depth plane already there.
    before = img.img;
    EXPECT_EQ(_SvrImageRead(narrow.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 6202 * 256 + 12);
    EXPECT_TRUE(same_record(before, img.img));
    // The same picture is accepted with four bytes per pixel over an 8-bit depth plane: the
    // dimensions have to agree, not the pixel sizes.
    EXPECT_EQ(_SvrImageRead(colourPath.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), 0);
}

namespace {

std::string file_bytes(const std::string &path) {
    // Binary mode and stream buffer iterators keep each byte, including line ends and white space.
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Overwrites the compressed picture data of every strip.
void corrupt_strips(const std::string &path) {
    // The file is copied into memory first and changed there, while libtiff is used only to find
    // where each strip lies. The directory stays intact, so the file still opens.
    std::string bytes = file_bytes(path);
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    uint64_t *offsets = nullptr, *counts = nullptr;
    TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts);
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
        for (uint64_t i = 0; i < counts[s]; ++i) bytes[offsets[s] + i] = (char)0xFF;
    // The offset and count arrays belong to the handle, so it is closed only after the loop, and
    // before the file is rewritten under the same path.
    TIFFClose(tif);
    write_file(path, bytes);
}

// A TIFF whose header claims an enormous picture with no data behind it.
std::string huge_tiff() {
    std::string path = scratch_path("huge.tif");
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    // The casts are needed because TIFFSetField takes variable arguments and reads each one as the
    // type its tag calls for; the compiler cannot convert them.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)200000);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)200000);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t)8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, (uint16_t)PHOTOMETRIC_MINISBLACK);
    // With one row per strip, the single scanline written below completes the first strip, and the
    // other 199999 rows have no data. The picture claims 40000000000 pixels while the test needs a
    // buffer for just one row.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, (uint32_t)1);
    std::vector<uint8_t> row(200000);
    TIFFWriteScanline(tif, row.data(), 0, 0);
    TIFFClose(tif);
    return path;
}

} // namespace

TEST(TiffReader, BadFilesFailAndLeaveTheImageAlone) {
    TiffOptions o;
    o.photometric = PHOTOMETRIC_PALETTE;
    const std::string good = fixture(pattern_picture(40, 30, 1, 256), o, "good.tif");
    const std::string bytes = file_bytes(good);
    const std::string garbage = scratch_path("garbage.tif");
    write_file(garbage, "this is not a TIFF file at all");
    const std::string truncated = scratch_path("truncated.tif"); // loses the directory
    // libtiff writes the directory after the picture data, so the first third of the file has a
    // header that points past its end.
    write_file(truncated, bytes.substr(0, bytes.size() / 3));
    // LZW data overwritten: the directory is intact, the picture cannot be decoded.
    TiffOptions lzw = o;
    // Uncompressed data would accept any bytes as pixels; with LZW, overwritten data becomes a
    // decoding failure.
    lzw.compression = COMPRESSION_LZW;
    const std::string corrupt = fixture(pattern_picture(40, 30, 1, 256), lzw, "corrupt.tif");
    corrupt_strips(corrupt);
    const std::string huge = huge_tiff();

    struct Case {
        const char *what;
        std::string path;
        SvrStatus want;
        // A %s in the text stands for the file's path. The text is empty where no message is
        // expected.
        std::string box; // shown once per read, or nothing
    } cases[] = {
        {"missing", scratch_path("missing.tif"), 6202 * 256 + 12, "Failed to open file[%s]"},
        {"not a TIFF", garbage, 6202 * 256 + 12, "Failed to open file[%s]"},
        {"truncated", truncated, 6202 * 256 + 12, "Failed to open file[%s]"},
        {"corrupt data", corrupt, 6202 * 256 + 12, ""},
        {"enormous", huge, 6202 * 256 + 12,
         "Picture %s of 200000 x 200000 pixels is too large: the limit is 268435456 pixels "
         "(TSV_MAX_PIXELS).\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        const SvrImage before = img.img;
        // Cleared after the good read, so the count below covers just the three failing reads, one
        // for each kind of plane.
        plat_test_clear_messages();
        for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK}) {
            EXPECT_EQ(_SvrImageRead(c.path.c_str(), 0, img.get(), kind, 24, 80), c.want) << kind;
            EXPECT_TRUE(same_record(before, img.img));
        }
        ASSERT_EQ(plat_test_message_count(), c.box.empty() ? 0 : 3);
        // An empty text has no %s to find, so it must not reach the substitution. For the open
        // failure the marker is at position 20: the path goes in there and the text resumes at 22
        // with the closing bracket.
        if (!c.box.empty()) {
            const size_t at = c.box.find("%s");
            EXPECT_EQ(std::string(plat_test_message_text(0)),
                      c.box.substr(0, at) + c.path + c.box.substr(at + 2));
        }
    }

    // The picture has 1200 pixels and the limit is 1199. It is put back right after the read, so
    // that later reads are not refused.
    svr_test_set_pixel_limit(40 * 30 - 1);
    ScopedImage img;
    EXPECT_EQ(_SvrImageRead(good.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 6202 * 256 + 12);
    svr_test_set_pixel_limit(0);
    EXPECT_EQ(img->pColor, nullptr);
}

TEST(TiffReader, AllocationFailuresLeaveTheImageAlone) {
    TiffOptions o;
    o.photometric = PHOTOMETRIC_PALETTE;
    const std::string path = fixture(pattern_picture(20, 10, 1, 256), o, "alloc.tif");
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH}) {
        ScopedImage img;
        ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80), 0);
        const SvrImage before = img.img;
        std::vector<SvrStatus> seen;
        // Fails allocation n for n = 1, 2 and so on until the read needs fewer than n. By the list
        // below, the colour read succeeds at n = 6 and the depth read at n = 4.
        for (long n = 1;; ++n) {
            svr_test_fail_alloc(n);
            SvrStatus status = _SvrImageRead(path.c_str(), 0, img.get(), kind, 24, 80);
            svr_test_fail_alloc(0);
            if (status == 0) break;
            // The low byte of the status is 1 for a failed allocation and 12 for a bad file.
            // Stopping here also keeps the unbounded loop from running forever on an error that
            // has nothing to do with n.
            ASSERT_EQ(status & 255, 1) << n;
            EXPECT_TRUE(same_record(before, img.img)) << n;
            seen.push_back(status);
        }
        // Colour map (colour only), plane, a file row and its raster words; colour then
        // fails promotion (plain 1).
        std::vector<SvrStatus> want(3, 6000 * 256 + 1);
        // The order follows the order of the allocations in the read, so moving one changes this
        // list. The 24-bit request is what brings in the promotion step, whose status has nothing
        // above the low byte.
        if (kind == SVR_PLANE_COLOR)
            want = {6100 * 256 + 1, 6000 * 256 + 1, 6000 * 256 + 1, 6000 * 256 + 1, 1};
        EXPECT_EQ(seen, want) << kind;
    }
}
