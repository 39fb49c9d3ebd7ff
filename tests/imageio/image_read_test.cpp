// Choosing a reader by name, the placeholder readers, the sprite entry point and the
// statuses of the readers.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "reader_test_util.h"
#include "test_support.h"
#include "tsvplat_test.h"

#include "tsvplat.h"

#include <sys/stat.h>

namespace {

// 6201 * 256 + 12 is 1587468, the number StatusValues spells out. Failures in the GIF and TIFF
// cases below carry 6202 in the upper part instead, so the two groups can be told apart although
// both end in 12.
constexpr SvrStatus kUnknown = 6201 * 256 + 12;

// The file is written and read back only on the first call; the static string then serves every
// later call, which gets its own copy.
std::string tiff_bytes() {
    static std::string bytes = [] {
        const std::string path = scratch_path("source.tif");
        write_tiff(path, pattern_picture(6, 4, 1, 256), TiffOptions{});
        FILE *f = fopen(path.c_str(), "rb");
        std::string out;
        // c is an int so that a data byte of 0xFF is not taken for EOF, which would cut the TIFF
        // short.
        for (int c; (c = fgetc(f)) != EOF;) out += (char)c;
        fclose(f);
        return out;
    }();
    return bytes;
}

std::string saved(const std::string &name, const std::string &bytes) {
    const std::string path = scratch_path(name);
    write_file(path, bytes);
    return path;
}

} // namespace

// The bytes are a real TIFF or JPEG, so a refusal comes from the name or from a reader given the
// wrong format. Names count in all lower or all upper case: a.TIF is read, a.Tif is not.
TEST(ImageRead, ReaderIsChosenByTheFirstKnownNameAnywhereInTheFileName) {
    const std::string tiff = tiff_bytes();
    const std::string jpeg = encode_jpeg(pattern_picture(6, 4, 3, 256));
    struct Case {
        const char *name;
        // A reference, so tiff and jpeg must outlive the table.
        const std::string &bytes;
        SvrStatus want;
    } cases[] = {
        {"a.tif", tiff, 0},
        {"a.TIF", tiff, 0},
        {"a.tiff", tiff, 0},
        {"a.Tif", tiff, kUnknown},
        {"a.jpg", jpeg, 0},
        {"a.JPG", jpeg, 0},
        {"a.jpe", jpeg, 0},
        {"a.JPE", jpeg, 0},
        {"a.jpeg", jpeg, 0},
        {"a.Jpg", jpeg, kUnknown},
        {"a.png", jpeg, kUnknown},
        {"noextension", tiff, kUnknown},
        {"a.tif.jpg", jpeg, 0},               // the JPEG test comes before the TIFF test
        {"a.jpg.tif", tiff, kUnknown},        // ... so this TIFF goes to the JPEG reader
        {"a.gif.tif", tiff, 6202 * 256 + 12}, // GIF first: not a GIF
        {"x.gif.d/a.tif", tiff, 0},           // a folder's name does not count
        {"x.gif.d/a.jpg", jpeg, 0},
        {"x.gif.d/noextension", tiff, kUnknown},
    };
    for (const Case &c : cases) {
        std::string name = c.name;
        const std::string dir = scratch_path("x.gif.d");
        // The folder must exist before saved() writes the x.gif.d/ names into it. On later passes
        // mkdir fails because it is already there, and the result is ignored.
        mkdir(dir.c_str(), 0700);
        const std::string path = saved(name, c.bytes);
        ScopedImage img;
        plat_test_clear_messages();
        EXPECT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), c.want)
            << c.name;
        // a.jpg.tif yields the same status but gets as far as the JPEG reader, so the absence of
        // messages is not required of it.
        if (c.want == kUnknown && std::string(c.name) != "a.jpg.tif") {
            EXPECT_EQ(plat_test_message_count(), 0) << c.name; // refused by name alone
        }
    }
}

// A placeholder reports success although it decodes nothing, so callers learn of the gap only from
// the message and the zero sizes.
TEST(ImageRead, PlaceholderReadersSayWhatIsMissingAndLeaveAnEmptyPlane) {
    struct Case {
        const char *name, *message;
    } cases[] = {
        {"a.avi", "AVI file reader not yet implemented"},
        {"a.AVI", "AVI file reader not yet implemented"},
        {"a.bmp", "BMP Image Reader not yet implemented"},
        {"a.BMP", "BMP Image Reader not yet implemented"},
        {"a.pcx", "PCX Image Reader not yet implemented"},
        {"a.PCX", "PCX Image Reader not yet implemented"},
        {"a.tga", "TGA Image Reader not yet implemented"},
        {"a.TGA", "TGA Image Reader not yet implemented"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = saved(c.name, "BM whatever");
        ScopedImage img;
        // Set to a value other than the default so that the check for 1.0 proves the read resets
        // it.
        img->depthScale = 5.0f;
        plat_test_clear_messages();
        for (int kind : {SVR_PLANE_COLOR, SVR_PLANE_DEPTH, SVR_PLANE_LINK})
            ASSERT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), kind, 8, 80), 0);
        // One message for each of the three plane kinds read above.
        ASSERT_EQ(plat_test_message_count(), 3);
        EXPECT_STREQ(plat_test_message_title(0), "Tessaview Error");
        EXPECT_STREQ(plat_test_message_text(0), c.message);
        EXPECT_EQ(img->rowLength, 0);
        EXPECT_EQ(img->nRows, 0);
        EXPECT_EQ(img->stride, 0);
        EXPECT_EQ(img->colorSize, 0);
        EXPECT_EQ(img->bytesPerPixel, 1);
        // The plane pointers are set even though the sizes are zero.
        EXPECT_NE(img->pColor, nullptr);
        EXPECT_NE(img->pDepth, nullptr);
        EXPECT_EQ(img->depthScale, 1.0f);
        EXPECT_NE(img->pLink, nullptr);
        EXPECT_EQ(img->linkRows, 0);
        // An empty 8-bit plane has no colour map to promote through.
        EXPECT_EQ(_SvrImageRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 24, 80), kUnknown);
    }
    // Drops what the loop's last pass left, so the count of 1 below belongs to the missing file
    // alone.
    plat_test_clear_messages();
    ScopedImage img;
    // The file has to exist even for a placeholder: a missing one gives a failure status and a
    // warning, not the error about the format.
    EXPECT_EQ(_SvrImageRead(scratch_path("none.bmp").c_str(), 0, img.get(), 0, 8, 80), kUnknown);
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "Tessaview Warning");
}

TEST(ImageRead, SpriteReadOfOtherFormatsIsOneFrameAtRateOne) {
    const std::string path = saved("sprite.tif", tiff_bytes());
    ScopedImage img;
    // Both start at values the call must overwrite.
    int32_t frames = 7;
    float rate = 3.5f;
    ASSERT_EQ(_SvrSpriteRead(path.c_str(), 0, img.get(), SVR_PLANE_COLOR, 8, 80, &frames, &rate),
              0);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(rate, 1.0f);
    // 6 is the first size given to pattern_picture in tiff_bytes(), not the 4.
    EXPECT_EQ(img->nRows, 6);
    // Set again so that the last check shows the frame count is written even when the name is
    // refused.
    frames = 7;
    EXPECT_EQ(_SvrSpriteRead("a.Jpg", 0, img.get(), 0, 8, 80, &frames, &rate), kUnknown);
    EXPECT_EQ(frames, 1);
}

TEST(ImageRead, StatusValues) {
    const std::string tif = saved("s.tif", tiff_bytes());
    ScopedImage img;
    // The reads run while the table is being built, in order and on the one image; the loop only
    // compares. For plain statuses such as 17 and 6 the code equals the whole value, while
    // 1587724, or 6202 * 256 + 12, reduces to 12.
    struct Case {
        const char *what;
        SvrStatus got, composite, code;
    } cases[] = {
        {"unknown extension", _SvrImageRead("a.png", 0, img.get(), 0, 8, 80), 1587468, 12},
        {"JPEG cannot be opened", _SvrImageRead("/no/such.jpg", 0, img.get(), 0, 8, 80), 1587468,
         12},
        {"TIFF cannot be opened", _SvrImageRead("/no/such.tif", 0, img.get(), 0, 8, 80), 1587724,
         12},
        {"placeholder cannot be opened", _SvrImageRead("/no/such.tga", 0, img.get(), 0, 8, 80),
         1587468, 12},
        {"null path", _SvrImageRead(nullptr, 0, img.get(), 0, 8, 80), 17, 17},
        {"null image", _SvrImageRead(tif.c_str(), 0, nullptr, 0, 8, 80), 17, 17},
        {"unknown plane kind", _SvrImageRead(tif.c_str(), 0, img.get(), 3, 8, 80), 6, 6},
        {"null sprite image", _SvrSpriteRead(tif.c_str(), 0, nullptr, 0, 8, 80, nullptr, nullptr),
         17, 17},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.composite) << c.what;
        EXPECT_EQ(SVR_STATUS_CODE(c.got), c.code) << c.what;
    }
    // None of the failed reads may leave a colour plane behind in the shared image.
    EXPECT_EQ(img->pColor, nullptr);
}
