// tsvrender render --sphere: a panorama loaded in sphere mode looks straight down and
// up, --twist rolls the picture, and the demo's cube faces and its single panoramic
// image show the same scene.
#include <gtest/gtest.h>

#include "test_support.h"
#include "programs.h"

#include <cmath>
#include <cstdlib>

namespace {

Picture solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Picture p{width, height, 3, {}};
    for (int k = 0; k < width * height; ++k) p.samples.insert(p.samples.end(), {r, g, b});
    return p;
}

// A panorama with caps: the picture's colour names its column and row.
const std::string &capped_panorama() {
    // The path is kept for the life of the process, so the tests that share this panorama write
    // its files once.
    static std::string path;
    if (!path.empty()) return path;
    // Two columns make a degree. Red is the column divided by 3, so it stays within 0 to 239 and
    // one step of red is 1.5 degrees; the row, at most 199, fits in green as it is. The constant
    // blue of 60 differs from both caps, which have 0 and 250.
    Picture pano{720, 200, 3, {}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 720; ++x)
            pano.samples.insert(pano.samples.end(), {(uint8_t)(x / 3), (uint8_t)y, 60});
    TiffOptions rgb;
    rgb.photometric = 2;
    EXPECT_TRUE(write_tiff(scratch_path("sphere_pano.tif"), pano, rgb));
    EXPECT_TRUE(write_tiff(scratch_path("sphere_top.tif"), solid(50, 50, 250, 250, 0), rgb));
    EXPECT_TRUE(write_tiff(scratch_path("sphere_bottom.tif"), solid(50, 50, 0, 250, 250), rgb));
    path = scratch_path("sphere.pan");
    EXPECT_TRUE(write_file(path, "begin_color\n sphere_pano.tif panorama\n sphere_top.tif top\n"
                                 " sphere_bottom.tif bottom\nend\n"));
    return path;
}

// Both pictures must have the same number of samples, and at least one: the loop runs over the
// first picture's count and indexes the second with it, and the sum is divided by that count.
double mean_difference(const Picture &a, const Picture &b) {
    double sum = 0;
    for (size_t k = 0; k < a.samples.size(); ++k) sum += std::abs(a.samples[k] - b.samples[k]);
    return sum / (double)a.samples.size();
}

} // namespace

TEST(RenderSphere, LooksStraightDownAndUp) {
    const std::string pan = capped_panorama(), out = scratch_path("sphere_view.png");
    // Positive elevation looks down, so 90 must show the bottom cap's colour and -90 the top's. An
    // odd size of 21 gives a true centre pixel at (10, 10). Each cap is one flat colour, so
    // neither antialiasing nor a twist about the line of sight may change that pixel, and the
    // match can be exact.
    struct Case {
        const char *args;
        uint8_t rgb[3];
    } cases[] = {
        {"--el 90", {0, 250, 250}},
        {"--el -90 --antialias", {250, 250, 0}},
        {"--el -90 --twist 77", {250, 250, 0}},
    };
    for (const Case &c : cases) {
        ToolRun run =
            run_tsvrender("render --sphere " + pan + " --size 21x21 " + c.args + " -o " + out);
        ASSERT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
        const Picture p = read_png(out);
        ASSERT_EQ(p.width, 21);
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(p.at(10, 10, ch), c.rgb[ch]) << c.args;
    }
    // On the horizon at azimuth 90: a quarter of the way round the picture.
    ToolRun run = run_tsvrender("render --sphere " + pan + " --az 90 --size 21x21 -o " + out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"azimuth\": 90"), std::string::npos) << run.out;
    // Azimuth 90 is column 180 of 720, where red is 180 / 3 = 60. The tolerance of 2 steps of red
    // allows 6 columns, or 3 degrees.
    EXPECT_NEAR(read_png(out).at(10, 10, 0), 180 / 3, 2);
}

TEST(RenderSphere, TwistRollsThePicture) {
    const std::string pan = capped_panorama();
    const std::string a = scratch_path("plain.png"), b = scratch_path("rolled.png");
    ASSERT_EQ(
        run_tsvrender("render --sphere " + pan + " --az 30 --el 20 --size 41x41 -o " + a).exitCode,
        0);
    ASSERT_EQ(
        run_tsvrender("render --sphere " + pan + " --az 30 --el 20 --twist 90 --size 41x41 -o " + b)
            .exitCode,
        0);
    const Picture plain = read_png(a), rolled = read_png(b);
    ASSERT_EQ(rolled.width, 41);
    // Rolled pixel (c, r) shows what the plain view has at column r, row 40 - c.
    int same = 0, unmoved = 0;
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c) {
            bool eq = true, eq0 = true;
            for (int ch = 0; ch < 3; ++ch) {
                eq = eq && std::abs(rolled.at(c, r, ch) - plain.at(r, 40 - c, ch)) <= 3;
                eq0 = eq0 && rolled.at(c, r, ch) == plain.at(c, r, ch);
            }
            same += eq;
            unmoved += eq0;
        }
    // In whole numbers this asks for 1630 of the 1681 pixels, so up to 51 may miss the tolerance;
    // fewer than 336 may be unchanged.
    EXPECT_GE(same, 41 * 41 * 97 / 100);
    EXPECT_LT(unmoved, 41 * 41 / 5);
}

TEST(RenderSphere, DemoCubeFacesAndPanoramicImageShowTheSameScene) {
    const std::string &demo = demo_project();
    const std::string cube = scratch_path("cube.png"), single = scratch_path("single.png"),
                      turned = scratch_path("turned.png");
    // The text ends in "-o " so that each call can append its own output path. The turned view
    // repeats the options with an azimuth 55 degrees further round.
    const std::string view = " --az 45 --el -10 --fov 100 --size 160x120 -o ";
    ASSERT_EQ(run_tsvrender("render --sphere cube.pan" + view + cube, demo).exitCode, 0);
    ASSERT_EQ(run_tsvrender("render --sphere sphere.jpg" + view + single, demo).exitCode, 0);
    ASSERT_EQ(
        run_tsvrender("render --sphere sphere.jpg --az 100 --el -10 --fov 100 --size 160x120 -o " +
                          turned,
                      demo)
            .exitCode,
        0);
    const Picture a = read_png(cube), b = read_png(single), c = read_png(turned);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    // The turned view sets the scale for the comparison. Were all the pictures one blank colour,
    // both means would be 0 and the check that far exceeds four times near would fail.
    const double near = mean_difference(a, b), far = mean_difference(a, c);
    EXPECT_LT(near, 6.0);
    EXPECT_GT(far, 4 * near);
}

TEST(RenderSphere, TwistNeedsASphere) {
    ToolRun run = run_tsvrender("render " + capped_panorama() + " --twist 10 -o " +
                                scratch_path("never.png"));
    // Exit code 2 marks a wrong command line, and the message has to name the option that --twist
    // depends on.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--sphere"), std::string::npos);
}
