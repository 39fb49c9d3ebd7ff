// Files a downloaded project can hold to stall or exhaust the kernel: FIFOs and devices
// under picture or control-file names, streams that expand far beyond their frame, and
// headers that promise far more than the file contains. Each runs in a child process
// whose CPU time and memory growth are measured; a hang trips the child's alarm.
#include <gtest/gtest.h>

#include "bounded_run.h"
#include "fixtures.h"
#include "imageio/readers.h"
#include "reader_test_util.h"
#include "test_support.h"
#include "tsv32.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kCpuBound = 1.0; // seconds
// Growth of the resident set; the faults mended here cost gigabytes, and the sanitizers'
// allocator alone adds some tens of megabytes to a large reservation.
constexpr long kMemoryBoundKb = 96 * 1024;

// A 1 x 1 GIF whose LZW stream keeps expanding (every code is the next free one, the
// table cleared whenever it is full) for about `bytes` bytes, without an end code.
std::string expanding_gif(size_t bytes) {
    std::string gif = std::string("GIF89a\x01\x00\x01\x00\x81\x00\x00", 13);
    gif += std::string("\x00\x00\x00\xff\xff\xff\x80\x80\x80\x40\x40\x40", 12);
    gif += std::string(",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02", 11);
    std::string data;
    uint32_t bits = 0;
    int bitCount = 0;
    auto put = [&](int code, int width) {
        bits |= (uint32_t)code << bitCount;
        for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8) data += (char)bits;
    };
    int width = 3, next = 6;
    bool first = true;
    put(4, width);
    while (data.size() < bytes) {
        if (first) {
            put(0, width);
            first = false;
        } else if (next == 4096) {
            put(4, width);
            width = 3, next = 6, first = true;
        } else {
            put(next, width);
            if (++next == 1 << width && width < 12) ++width;
        }
    }
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += (char)block.size() + block;
    }
    return gif + '\0' + ';';
}

// A progressive JPEG of 16 x 16 pixels whose frame header claims 16384 x 16384.
std::string lying_progressive_jpeg() {
    Picture p = pattern_picture(16, 16, 3, 256);
    std::string stream = encode_jpeg(p, 90, true);
    const size_t sof = stream.find("\xFF\xC2");
    if (sof == std::string::npos) return {};
    for (size_t at : {sof + 5, sof + 7}) stream[at] = '\x40', stream[at + 1] = '\x00';
    return stream;
}

// A 16384 x 16384 grey TIFF of one strip per row whose directory names no strips at all.
std::string empty_huge_tiff(const std::string &path) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)16384);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)16384);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t)8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, (uint16_t)1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, (uint16_t)PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, (uint32_t)1);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return path;
}

// An LZW TIFF of side x side pixels in one strip, grey (one sample) or RGB with
// unassociated alpha (four): bands of flat rows, a few kilobytes that decode to megabytes.
std::string one_strip_lzw_tiff(const std::string &path, uint32_t side, uint16_t samples) {
    TIFF *tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, (uint16_t)8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 (uint16_t)(samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
    if (samples == 4) {
        const uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, (uint16_t)1, &alpha);
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, (uint16_t)COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
    std::vector<uint8_t> row((size_t)side * samples);
    for (uint32_t r = 0; r < side; ++r) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (uint8_t)(77 + (r / 256) * 9 + i % samples * 40);
        TIFFWriteScanline(tif, row.data(), r, 0);
    }
    TIFFClose(tif);
    return path;
}

// A GIF of `frames` frames of width x height, each with its own 256-colour table, in
// bands of flat rows.
std::string own_tables_gif(const std::string &path, int width, int height, int frames) {
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return path;
    EGifPutScreenDesc(gif, width, height, 8, 0, nullptr);
    std::vector<GifColorType> colours(256);
    std::vector<GifPixelType> row((size_t)width);
    for (int k = 0; k < frames; ++k) {
        for (int i = 0; i < 256; ++i)
            colours[i] = {(uint8_t)(i + k * 50), (uint8_t)(i * 3 + k), (uint8_t)(255 - i)};
        ColorMapObject *map = GifMakeMapObject(256, colours.data());
        EGifPutImageDesc(gif, 0, 0, width, height, false, map);
        GifFreeMapObject(map);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) row[x] = (GifPixelType)(y / 64 + x / 512 * 16 + k);
            EGifPutLine(gif, row.data(), width);
        }
    }
    EGifCloseFile(gif, &error);
    return path;
}

// A JPEG of side x side smooth colour, 4:2:0 as libjpeg writes it by default.
std::string smooth_jpeg(const std::string &path, int side, bool progressive) {
    Picture p{side, side, 3, {}};
    p.samples.resize((size_t)side * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                p.samples[((size_t)y * side + x) * 3 + c] = (uint8_t)((x / 32 + y / 16 * c) & 255);
    write_jpeg(path, p, 85, progressive);
    return path;
}

int read_picture(const std::string &path, int kind = SVR_PLANE_COLOR) {
    ScopedImage img;
    return (int)_SvrImageRead(path.c_str(), 0, img.get(), kind, 24, 80);
}

int read_control(const std::string &path) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, 0);
    const int status = (int)SvrReadControlFile(pano, path.c_str());
    SvrDestroyPanorama(pano);
    return status;
}

void expect_bounded(const char *what, const std::function<int()> &work, int want) {
    SCOPED_TRACE(what);
    const RunCost cost = run_bounded(work);
    ASSERT_TRUE(cost.finished) << "crashed or hung";
    EXPECT_EQ(cost.result, want);
    EXPECT_LT(cost.cpuSeconds, kCpuBound);
    EXPECT_LT(cost.peakGrowthKb, kMemoryBoundKb);
}

} // namespace

TEST(HostileFiles, FifosAndDevicesAreRefusedAtOnce) {
    const std::string fifo = scratch_path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const char *pictureNames[] = {"a.jpg", "b.svh", "c.svj", "d.gif", "e.tif", "f.bmp"};
    for (const char *name : pictureNames) {
        for (const char *target : {fifo.c_str(), "/dev/zero"}) {
            const std::string link =
                scratch_path(std::string(target == fifo.c_str() ? "pipe-" : "zero-") + name);
            ASSERT_EQ(symlink(target, link.c_str()), 0);
            const SvrStatus want = name[0] == 'e' ? 6202 * 256 + 12 : 6201 * 256 + 12;
            expect_bounded(
                link.c_str(), [&] { return read_picture(link); }, (int)want);
        }
    }
    for (const char *target : {fifo.c_str(), "/dev/zero"}) {
        const std::string control =
            scratch_path(std::string(target == fifo.c_str() ? "pipe" : "zero") + ".pan");
        ASSERT_EQ(symlink(target, control.c_str()), 0);
        expect_bounded(
            control.c_str(), [&] { return read_control(control); }, SVR_ERR_OPEN_CONTROL);
    }
}

TEST(HostileFiles, AmplifyingStreamsStopEarly) {
    // One pixel, then a megabyte of LZW codes: the frame is full after the first code.
    const std::string gif = scratch_path("expanding.gif");
    ASSERT_TRUE(write_file(gif, expanding_gif(1 << 20)));
    expect_bounded(
        "expanding GIF", [&] { return read_picture(gif); }, 0);

    const std::string jpeg = scratch_path("lying.jpg");
    ASSERT_TRUE(write_file(jpeg, lying_progressive_jpeg()));
    expect_bounded(
        "progressive JPEG of a lying header", [&] { return read_picture(jpeg); }, 6202 * 256 + 12);

    const std::string tiff = empty_huge_tiff(scratch_path("empty.tif"));
    for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_LINK})
        expect_bounded(
            "TIFF header without data", [&] { return read_picture(tiff, kind); }, 6202 * 256 + 12);
}

// Each reader decodes into the plane it returns, with a band of rows beside it, except
// progressive JPEG: any scan may refine any block, so libjpeg holds the coefficients of
// the whole picture (two bytes for each of 64 per block, half as many chroma blocks as
// luma at 4:2:0: three quarters of a 4-byte plane) until the last scan, and the plane
// must exist by then. That is the format's cost and is allowed for as it is.
TEST(HostileFiles, ReaderNeedsLittleMoreThanItsPlane) {
    constexpr int side = 4096;
    constexpr long planeKb = (long)side * side / 1024, colourKb = planeKb * 4;
    constexpr long coefficientsKb = (long)(side / 8) * (side / 8) * 3 / 2 * 128 / 1024;
    constexpr long fixedKb = 4096; // libraries' code and tables, stdio buffers, the file
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool shadowed = true;
#elif defined(__has_feature)
    constexpr bool shadowed = __has_feature(address_sanitizer);
#else
    constexpr bool shadowed = false;
#endif
    const struct {
        const char *what;
        std::string path;
        int kind;
        long boundKb;
    } cases[] = {
        {"LZW grey TIFF in one strip, as a depth map",
         one_strip_lzw_tiff(scratch_path("grey.tif"), side, 1), SVR_PLANE_DEPTH, planeKb * 11 / 10},
        {"LZW RGBA TIFF in one strip", one_strip_lzw_tiff(scratch_path("rgba.tif"), side, 4),
         SVR_PLANE_COLOR, colourKb * 11 / 10},
        {"24-bit GIF of two frames with their own colour tables",
         own_tables_gif(scratch_path("tables.gif"), side, side / 2, 2), SVR_PLANE_COLOR,
         colourKb * 11 / 10},
        {"baseline JPEG", smooth_jpeg(scratch_path("baseline.jpg"), side, false), SVR_PLANE_COLOR,
         colourKb * 11 / 10},
        {"progressive JPEG", smooth_jpeg(scratch_path("progressive.jpg"), side, true),
         SVR_PLANE_COLOR, colourKb + coefficientsKb},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunCost cost = run_bounded([&] {
            ScopedImage img;
            const int status = (int)_SvrImageRead(c.path.c_str(), 0, img.get(), c.kind, 24, 80);
            const long bytes =
                c.kind == SVR_PLANE_COLOR ? img->colorSize : (long)img->rowLength * img->nRows;
            return status == 0 && bytes / 1024 == (c.kind == SVR_PLANE_COLOR ? colourKb : planeKb)
                       ? 0
                       : -1;
        });
        ASSERT_TRUE(cost.finished);
        EXPECT_EQ(cost.result, 0);
        // AddressSanitizer keeps a shadow byte for every eight bytes of the heap.
        const long limitKb = (c.boundKb + fixedKb) * (shadowed ? 9 : 8) / 8;
        EXPECT_LT(cost.peakGrowthKb, limitKb) << "bound " << c.boundKb << " KB";
    }
}

TEST(HostileFiles, PixelLimitIsASetting) {
    const std::string path = scratch_path("limit.tif");
    ASSERT_TRUE(write_tiff(path, pattern_picture(40, 30, 1, 256), TiffOptions{}));
    const struct {
        const char *value;
        int64_t limit;
        int want;
    } cases[] = {
        {"1200", 1200, 0},               // exactly the picture
        {"1199", 1199, 6202 * 256 + 12}, // one pixel short
        {"junk", 1 << 28, 0},            // not a number: the default
        {"0", 1 << 28, 0},               // out of range: the default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        setenv("TSV_MAX_PIXELS", c.value, 1);
        EXPECT_EQ(svr_image_pixel_limit(), c.limit);
        EXPECT_EQ(read_picture(path), c.want);
    }
    unsetenv("TSV_MAX_PIXELS");
}
