// tsvrender decode end to end: the built program on fixture files.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "gif_writer.h"
#include "programs.h"
#include "test_support.h"

namespace {

// Decodes files that the tests write themselves and compares the resulting PNG with the samples
// the file was made from, or with a reference decoder where the format loses detail. The printed
// record is checked through fragments of its text. This helper supplies the expected colours for
// palette files by replacing each index with three bytes of the fixture palette, so index 5 takes
// bytes 15 to 17. The last test separates files that can't be read, exit code 1, from arguments
// that can't be accepted, exit code 2.
Picture through_palette(const Picture &indices, int bits) {
    const std::vector<uint8_t> rgb = fixture_palette_rgb(bits);
    Picture out{indices.width, indices.height, 3, {}};
    for (uint8_t i : indices.samples)
        out.samples.insert(out.samples.end(), {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]});
    return out;
}

} // namespace

TEST(Decode, WritesThePictureUprightAndPrintsTheRecord) {
    // Sixteen levels fit the 4 bits per sample set below, and the same 4 goes to through_palette
    // to pick the matching palette.
    const Picture indices = pattern_picture(11, 6, 1, 16);
    TiffOptions o;
    o.bits = 4;
    o.photometric = 3;
    // In TIFF, photometric 3 means palette colour and orientation 6 means that the stored rows are
    // a quarter turn away from the upright picture.
    o.orientation = 6;
    const std::string tif = scratch_path("turned.tif");
    ASSERT_TRUE(write_tiff(tif, indices, o));
    const std::string png = scratch_path("turned.png");

    ToolRun r = run_tsvrender("decode " + tif + " --depth 8 -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(read_png(png), through_palette(indices, 4));
    // The record keeps the turned layout: the upright picture is 11 x 6, but memory holds 11 rows
    // of 6 pixels. At one byte per pixel the stride is therefore 6. The palette counts 256 colours
    // although the file has 16.
    for (const char *field : {"\"width\": 11", "\"height\": 6", "\"rowLength\": 6", "\"nRows\": 11",
                              "\"bytesPerPixel\": 1", "\"stride\": 6", "\"nColors\": 256",
                              "\"frames\": 1", "\"rate\": 1"})
        EXPECT_NE(r.out.find(field), std::string::npos) << field << " in " << r.out;
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1); // one object on one line

    // True colour unless 8 bits are asked for, through either reader.
    for (const char *reader : {"", " --sprite"}) {
        // Without --depth each pixel takes 4 bytes, yet the PNG must show the same colours as the
        // 8-bit run.
        r = run_tsvrender("decode " + tif + reader + " -o " + png);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(read_png(png), through_palette(indices, 4)) << reader;
        EXPECT_NE(r.out.find("\"bytesPerPixel\": 4"), std::string::npos) << r.out;
    }

    const Picture grey = pattern_picture(9, 5, 1, 256);
    const std::string depthTif = scratch_path("depth.tif");
    ASSERT_TRUE(write_tiff(depthTif, grey, TiffOptions{}));
    // For these kinds the grey samples are data, so they must come out unchanged and in one
    // channel.
    for (const char *kind : {"depth", "link"}) {
        r = run_tsvrender("decode " + depthTif + " --kind " + kind + " -o " + png);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(read_png(png), grey) << kind;
    }

    // The encoded bytes are kept, so that the tool and the reference decoder work from the same
    // stream.
    const std::string stream = encode_jpeg(pattern_picture(12, 8, 3, 256));
    const std::string jpg = scratch_path("photo.jpg");
    ASSERT_TRUE(write_file(jpg, stream));
    r = run_tsvrender("decode " + jpg + " -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Compared with the reference decoding rather than the original pattern, which JPEG doesn't
    // preserve exactly.
    EXPECT_EQ(read_png(png), jpeg_oracle(stream).picture);
    r = run_tsvrender("decode " + jpg + " --depth 8 --ncolors 16 -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"bytesPerPixel\": 1"), std::string::npos) << r.out;
}

TEST(Decode, SpriteFramesStandSideBySide) {
    const std::vector<uint8_t> palette = {10, 20, 30, 200, 100, 50, 0, 255, 0, 255, 255, 255};
    GifFrame first, second;
    // Each row reads 0 1 2 3 in the first frame and 3 2 1 0 in the second, so swapped or repeated
    // frames would show.
    for (int i = 0; i < 4 * 3; ++i) {
        first.indices.push_back((uint8_t)(i % 4));
        second.indices.push_back((uint8_t)(3 - i % 4));
    }
    first.delayCs = second.delayCs = 25;
    const std::string gif = scratch_path("sprite.gif"), png = scratch_path("sprite.png");
    ASSERT_TRUE(write_gif(gif, 4, 3, {first, second}, palette));

    ToolRun r = run_tsvrender("decode " + gif + " --sprite -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"frames\": 2"), std::string::npos) << r.out;
    // A delay of 25 hundredths of a second gives 100 / 25 = 4 frames per second.
    EXPECT_NE(r.out.find("\"rate\": 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"width\": 8"), std::string::npos) << r.out;
    const Picture picture = read_png(png);
    ASSERT_EQ(picture.width, 8);
    ASSERT_EQ(picture.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            const GifFrame &frame = x < 4 ? first : second;
            // At x = 5, y = 1 the second frame applies, at position 1 * 4 + 1 = 5. Its index there
            // is 3 - 1 = 2, which is the palette's third colour: 0, 255, 0.
            const int index = frame.indices[y * 4 + x % 4];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(picture.at(x, y, c), palette[index * 3 + c]) << x << "," << y;
        }
}

TEST(Decode, BadFilesExitOneAndBadArgumentsTwo) {
    const std::string missing = scratch_path("missing.tif");
    ToolRun r = run_tsvrender("decode " + missing + " -o " + scratch_path("x.png"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory (status 12"), std::string::npos) << r.err;
    // No record may be printed for a picture that wasn't read.
    EXPECT_TRUE(r.out.empty());

    // A readable picture, so that the failures below can only come from the arguments.
    const std::string tif = scratch_path("ok.tif");
    ASSERT_TRUE(write_tiff(tif, pattern_picture(4, 4, 1, 256), TiffOptions{}));
    // In order: no file, an unknown kind, a depth and two palette sizes that are refused, an
    // unknown option, two files, and an option without its value.
    for (const std::string &arguments :
         {std::string(), tif + " --kind alpha", tif + " --depth 16", tif + " --ncolors 4",
          tif + " --ncolors many", tif + " --frobnicate 1", tif + " " + tif, tif + " -o"}) {
        r = run_tsvrender("decode " + arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << arguments;
    }
}
