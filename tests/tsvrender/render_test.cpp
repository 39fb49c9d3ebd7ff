// tsvrender render end to end: a striped panorama file rendered at known azimuths,
// several views turning once around, 8-bit output through the palette, clamps
// reported, stereo offsets weighed as the kernel weighs them, and bad arguments.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "programs.h"
#include "project.h"
#include "test_support.h"

#include <cmath>

namespace {

// 360 columns (one per degree) by 120 rows: red and green carry the column number.
std::string striped_panorama() {
    Picture p{360, 120, 3, {}};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x)
            p.samples.insert(p.samples.end(), {(uint8_t)(x & 255), (uint8_t)(x >> 8), 99});
    TiffOptions rgb;
    rgb.photometric = 2;
    const std::string path = scratch_path("stripes.tif");
    EXPECT_TRUE(write_tiff(path, p, rgb));
    return path;
}

int column_at(const Picture &p, int x, int y) {
    return p.at(x, y, 0) + 256 * p.at(x, y, 1);
}

} // namespace

TEST(TsvrenderRender, ViewsShowThePredictedColumns) {
    const std::string pan = striped_panorama(), png = scratch_path("view.png");
    ToolRun r = run_tsvrender("render " + pan + " --az 90 --fov 60 --size 120x80 -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"azimuth\": 90, \"elevation\": 0, \"twist\": 0, \"fov\": 60"),
              std::string::npos)
        << r.out;
    Picture view = read_png(png);
    ASSERT_EQ(view.width, 120);
    ASSERT_EQ(view.height, 80);
    // Column x looks along azimuth 90 + atan(tan(30) (2x + 1 - 120) / 120).
    for (int x : {0, 30, 60, 119}) {
        double want = 90 + atan(tan(M_PI / 6) * (2 * x + 1 - 120) / 120) * 180 / M_PI;
        EXPECT_NEAR(column_at(view, x, 40), want, 1.5) << x;
    }

    // Four views turning once around, each named by its number.
    const std::string base = scratch_path("turn.png");
    r = run_tsvrender("render " + pan + " --views 4 --az 10 --size 40x30 --antialias -o " + base);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int k = 0; k < 4; ++k) {
        char name[32];
        snprintf(name, sizeof name, "turn-%03d.png", k);
        Picture v = read_png(scratch_path(name));
        ASSERT_EQ(v.width, 40) << name;
        EXPECT_NEAR(column_at(v, 20, 15), 10 + 90 * k, 2) << name;
    }
    EXPECT_NE(r.out.find("\"azimuth\": 280"), std::string::npos) << r.out;
}

TEST(TsvrenderRender, ClampsAreReported) {
    // 120 rows of 360 columns: a 100-degree view of a square window is taller than the
    // panorama and is narrowed.
    const std::string pan = striped_panorama(), png = scratch_path("narrow.png");
    ToolRun r = run_tsvrender("render " + pan + " --fov 100 --el 30 --size 100x100 -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    double r0 = 360 / (2 * M_PI), want = 2 * atan(60 / r0) * 180 / M_PI;
    double fov = 0, el = 1;
    ASSERT_EQ(sscanf(r.out.c_str() + r.out.find("\"elevation\""),
                     "\"elevation\": %lf, \"twist\": 0, \"fov\": %lf", &el, &fov),
              2)
        << r.out;
    EXPECT_NEAR(fov, want, 0.01);
    EXPECT_NEAR(el, 0, 1e-3);
}

TEST(TsvrenderRender, EightBitThroughThePalette) {
    Picture indices{360, 120, 1, {}};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 360; ++x) indices.samples.push_back((uint8_t)(x / 45));
    TiffOptions palette;
    palette.photometric = 3;
    palette.bits = 4;
    const std::string pan = scratch_path("palette.tif"), png = scratch_path("eight.png");
    ASSERT_TRUE(write_tiff(pan, indices, palette));
    ToolRun r = run_tsvrender("render " + pan + " --8bit --az 100 --size 60x40 -o " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture view = read_png(png);
    ASSERT_EQ(view.width, 60);
    const std::vector<uint8_t> rgb = fixture_palette_rgb(4);
    // Azimuth 100 lies in the third eighth: index 2.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view.at(30, 20, c), rgb[2 * 3 + c]) << c;
}

TEST(TsvrenderRender, BadArguments) {
    const std::string pan = striped_panorama(), png = scratch_path("bad.png");
    struct Case {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {pan, 2},                                        // no -o
        {pan + " --size 1x1 -o " + png, 2},              // too small
        {pan + " --size 16385x2 -o " + png, 2},          // too large
        {pan + " --fov 180 -o " + png, 2},               // no field of view
        {pan + " --az north -o " + png, 2},              // not a number
        {pan + " --views 0 -o " + png, 2},               // no views
        {pan + " --twirl 3 -o " + png, 2},               // unknown option
        {"-o " + png, 2},                                // no file
        {scratch_path("missing.pan") + " -o " + png, 1}, // cannot be read
        {pan + " --8bit -o " + png, 1},                  // a 24-bit panorama
    };
    for (const Case &c : cases) {
        ToolRun r = run_tsvrender("render " + c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
        EXPECT_FALSE(r.err.empty()) << c.arguments;
    }
}

TEST(TsvrenderRender, StereoOffsetsAreWeighedAsTheKernelWeighsThem) {
    // pan.tif has 90 stored rows: a radius of 14.3 pixels around a full turn, four times
    // that when the 90 rows are a quarter turn. Near samples move by offset x radius,
    // which the kernel takes below 256.
    const std::string depth = "begin_depth\npandepth.tif panorama\nend\n";
    const std::string color = "begin_color\npan.tif panorama\nend\n";
    const std::string full = write_control(color + depth, "stereo_full.pan");
    const std::string quarter =
        write_control("maximum_angle 90\n" + color + depth, "stereo_quarter.pan");
    const std::string flat = write_control(color, "stereo_flat.pan");
    const std::string png = scratch_path("stereo.png");
    struct Case {
        std::string file, offset;
        int exitCode;
        std::vector<std::string> words; // on stderr
    } cases[] = {
        {full, "17.8", 0, {}},
        {full, "18", 2, {"by 257 pixels", "radius of 14 pixels;", "below 17.87"}},
        {quarter, "4.4", 0, {}},
        // Passed the full-turn radius once, then failed in the kernel as a pixel format.
        {quarter,
         "10",
         2,
         {"by 572 pixels", "radius of 57 pixels (90 stored rows over 90 degrees)", "below 4.468"}},
        {flat, "100", 0, {"has no depth map: --stereo has no effect"}},
    };
    for (const Case &c : cases) {
        const ToolRun r =
            run_tsvrender("render " + c.file + " --size 32x24 --stereo " + c.offset + " -o " + png);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file << " " << c.offset << "\n" << r.err;
        EXPECT_EQ(r.err.find("pixel formats"), std::string::npos) << r.err;
        for (const std::string &w : c.words)
            EXPECT_NE(r.err.find(w), std::string::npos) << "'" << w << "' in\n" << r.err;
    }

    // The offset that passes is applied: near samples come from other stored rows.
    Picture views[2];
    for (int i = 0; i < 2; ++i) {
        const ToolRun r = run_tsvrender("render " + quarter + " --az 45 --size 32x24 --stereo " +
                                        (i ? "4.4" : "0") + " -o " + png);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        views[i] = read_png(png);
    }
    ASSERT_EQ(views[0].width, 32);
    EXPECT_FALSE(views[0] == views[1]);
}
