// tsvrender pick end to end: a panorama with a known hot area, picked by direction and
// through window points.
#include <gtest/gtest.h>

#include "test_support.h"
#include "programs.h"

#include <cmath>

namespace {

// A full-circle panorama of 360 columns (one per degree) and 120 rows; link id 5 covers
// azimuths 90 to 100 within 10 degrees of the horizon, link id 7 (no text) azimuths 200
// to 210 on the horizon.
std::string linked_panorama() {
    const int w = 360, h = 120;
    Picture colour = pattern_picture(w, h, 3, 256), links{w, h, 1, {}};
    // Id 0 means no link. The picture starts without samples, so they must be allocated before the
    // loops write by index.
    links.samples.assign((size_t)w * h, 0);
    // One turn is 360 pixels round, so the cylinder's radius is 360 / 2 pi = 57.3 pixels, and a
    // row's elevation is the arctangent of its distance from the middle over that radius.
    const double radius = w / (2 * M_PI);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows count downwards, so negative elevations lie above the horizon. The limit of 10
            // degrees is 10.1 pixels from the middle, which marks rows 50 to 69; the limit of 3
            // degrees marks rows 57 to 62.
            double el = std::atan((y + 0.5 - h / 2.0) / radius) * 180 / M_PI;
            if (x >= 90 && x < 100 && std::fabs(el) < 10) links.samples[y * w + x] = 5;
            if (x >= 200 && x < 210 && std::fabs(el) < 3) links.samples[y * w + x] = 7;
        }
    TiffOptions rgb;
    rgb.photometric = 2;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(write_tiff(scratch_path("pick_pan.tif"), colour, rgb));
    EXPECT_TRUE(write_tiff(scratch_path("pick_links.tif"), links, TiffOptions{}));
    const std::string pan = scratch_path("pick.pan");
    EXPECT_TRUE(write_file(
        pan, "begin_color\n  " + scratch_path("pick_pan.tif") + " panorama\nend\nbegin_link\n  " +
                 scratch_path("pick_links.tif") + " panorama\nend\nlink_value 5 chime.wav\n"));
    return pan;
}

} // namespace

TEST(Pick, KnownDirectionsAndWindowPoints) {
    const std::string pan = linked_panorama();
    // Window points are turned into directions first. With --fov 60 across 320 pixels the eye is
    // 160 / tan(30) = 277 pixels from the window, so the top row, 120 pixels up, looks about 23
    // degrees above the horizon and misses the 10-degree area.
    struct Case {
        std::string args;
        int id;
        const char *value;
    } cases[] = {
        {"--az 95 --el 0", 5, "\"chime.wav\""},
        {"--az 91 --el -7", 5, "\"chime.wav\""},
        {"--az 95 --el 15", 0, "null"},
        {"--az 120 --el 0", 0, "null"},
        {"--az 205 --el 0", 7, "null"},
        {"--x 160 --y 120 --size 320x240 --az 95", 5, "\"chime.wav\""},
        {"--x 0 --y 120 --size 320x240 --az 95", 0, "null"}, // 30 degrees to the left
        {"--x 0 --y 120 --size 320x240 --az 125", 5, "\"chime.wav\""},
        {"--x 160 --y 0 --size 320x240 --az 95 --fov 60", 0, "null"}, // above the area
    };
    for (const Case &c : cases) {
        ToolRun r = run_tsvrender("pick " + pan + " " + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        // The comma after the number keeps id 5 from matching a longer one such as 50.
        EXPECT_NE(r.out.find("\"linkId\": " + std::to_string(c.id) + ","), std::string::npos)
            << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(std::string("\"linkValue\": ") + c.value), std::string::npos)
            << c.args << ": " << r.out;
    }
}

TEST(Pick, BadArgumentsAndFiles) {
    const std::string pan = linked_panorama();
    for (const char *args :
         {"", "--az 1 --el 2", " --az 1", " --x 5 --y 5", " --x 400 --y 5 --size 320x240",
          " --az nan --el 0", " --az 1 --el 0 --bogus 3"}) {
        std::string a = args;
        // An empty string or one that starts with a dash runs without a file; the others start
        // with a space and are appended to the path. So "--az 1 --el 2" fails only for its missing
        // file, and --x 400 because the window is 320 wide.
        ToolRun r = run_tsvrender("pick " + (a.empty() || a[0] == '-' ? a : pan + a));
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    // The arguments are complete here, so the failure is the file's: exit code 1 instead of 2,
    // with the path in the message.
    ToolRun r = run_tsvrender("pick /no/such/file.pan --az 0 --el 0");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/no/such/file.pan"), std::string::npos) << r.err;
}

TEST(Pick, HotAreasOfTheDemo) {
    // Eight pillars at every 45 degrees carry links 1 to 8, the sun (azimuth 160, 24 degrees
    // up) link 9; the ground and the open sky carry none.
    struct Case {
        const char *args;
        int id;
        const char *value;
    } cases[] = {
        {"--az 0 --el 0", 1, "\"partial.pan\""},
        {"--az 92 --el -15", 3, "\"tune.mid\""},
        {"--az 160 --el -24", 9, "\"chime.wav\""},
        {"--az 20 --el 0", 0, "null"},
        {"--az 90 --el 20", 0, "null"},
        {"--x 0 --y 120 --size 320x240 --az 30 --fov 60", 1, "\"partial.pan\""},
    };
    const std::string dir = demo_project();
    for (const Case &c : cases) {
        // The control file is named without a folder, so the tool has to run inside the demo's
        // folder.
        ToolRun r = run_tsvrender(std::string("pick demo.pan ") + c.args, dir);
        ASSERT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        const std::string &out = r.out;
        EXPECT_NE(out.find("\"linkId\": " + std::to_string(c.id) + ","), std::string::npos)
            << c.args << ": " << out;
        EXPECT_NE(out.find(std::string("\"linkValue\": ") + c.value), std::string::npos)
            << c.args << ": " << out;
    }
}
