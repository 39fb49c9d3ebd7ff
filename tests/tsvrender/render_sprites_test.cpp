// tsvrender render with sprites and highlighted hot areas, on the demo project.
#include <gtest/gtest.h>

#include "programs.h"
#include "project.h"
#include "test_support.h"

#include <cstdlib>

namespace {

// Renders a view of the demo; the picture, or an empty one after a failure.
Picture render_demo(const std::string &options, const std::string &name,
                    const std::string &size = "--size 240x160 --fov 70") {
    const std::string png = scratch_path(name);
    ToolRun r =
        run_tsvrender("render demo.pan " + size + " " + options + " -o " + png, demo_project());
    EXPECT_EQ(r.exitCode, 0) << options << ": " << r.err;
    return read_png(png);
}

// Pixels that differ between two pictures, within and outside a box around a point.
struct Changes {
    int inside = 0, outside = 0;
};
Changes changes(const Picture &a, const Picture &b, int cx, int cy, int halfX, int halfY) {
    Changes c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            bool differs = false;
            for (int k = 0; k < 3; ++k) differs |= a.at(x, y, k) != b.at(x, y, k);
            bool near = std::abs(x - cx) <= halfX && std::abs(y - cy) <= halfY;
            (near ? c.inside : c.outside) += differs;
        }
    return c;
}

} // namespace

TEST(RenderSprites, SpritesAppearAtTheirPlaceAndAnimate) {
    // The swallow (96 x 64 pixels a frame, size 2) flies at azimuth 200, 20 degrees up, at
    // 12 frames a second. In a 480 x 160 view of 90 degrees looking straight at it, it is
    // drawn 2 x 80 / 90 times its size around the centre.
    const std::string view = "--az 200 --el -20", wide = "--size 480x160 --fov 90";
    Picture plain = render_demo(view, "plain.png", wide);
    Picture early = render_demo(view + " --sprites --time 0", "early.png", wide);
    Picture later = render_demo(view + " --sprites --time 250", "later.png", wide);
    ASSERT_EQ(plain.width, 480);
    const int halfX = 96 * 16 / 9 / 2 + 2, halfY = 64 * 16 / 9 / 2 + 2;
    Changes bird = changes(plain, early, 240, 80, halfX, halfY);
    EXPECT_GT(bird.inside, 500) << "the swallow is drawn around the view's centre";
    EXPECT_EQ(bird.outside, 0) << "and nowhere else";
    Changes flap = changes(early, later, 240, 80, halfX, halfY);
    EXPECT_GT(flap.inside, 0) << "three frames later its wings have moved";
    EXPECT_EQ(flap.outside, 0);

    // Looking away, the sprites leave the view alone.
    EXPECT_EQ(render_demo("--az 20 --sprites --time 100", "away.png").samples,
              render_demo("--az 20", "away_plain.png").samples);
}

TEST(RenderSprites, HighlightTogglesTheHotAreas) {
    // Pillar 90 (link 3) fills the view's centre; the sky at the upper left has no link.
    Picture plain = render_demo("--az 90", "hl_plain.png");
    for (const char *option : {"--highlight 3", "--highlight"}) {
        Picture hot = render_demo(std::string("--az 90 ") + option, "hl.png");
        ASSERT_EQ(hot.width, plain.width);
        EXPECT_EQ(hot.at(120, 80, 1), (uint8_t)(plain.at(120, 80, 1) + 128)) << option;
        EXPECT_EQ(hot.at(120, 80, 0), plain.at(120, 80, 0)) << option;
        EXPECT_EQ(hot.at(10, 2, 1), plain.at(10, 2, 1)) << option;
    }
    Picture other = render_demo("--az 90 --highlight 5", "hl_other.png");
    EXPECT_EQ(other.samples, plain.samples) << "link 5 is out of sight";

    ToolRun r = run_tsvrender("render demo.pan --time -5 --sprites -o " + scratch_path("x.png"),
                              demo_project());
    EXPECT_EQ(r.exitCode, 2);
}

TEST(RenderSprites, AnglesBeyondTheIntegerRangeLeaveTheViewAlone) {
    // Behaviour 100 places the sprite at window coordinates: 3e9 lies outside any window.
    const std::string background = "begin_color\npan.tif panorama\nend\n";
    const std::string far = write_control("begin_sprite\nbegin_color\n"
                                          "sprite.tif 1 100 Azim=3e9 Elev=-3e9\n"
                                          "sprite.tif 1 0 Azim=-3e9 Elev=0\nend\nend\n" +
                                              background,
                                          "far_sprites.pan");
    const std::string plain = write_control(background, "no_sprites.pan");
    Picture views[2];
    for (int i = 0; i < 2; ++i) {
        const std::string png = scratch_path("far" + std::to_string(i) + ".png");
        const ToolRun r =
            run_tsvrender("render '" + (i ? plain : far) + "' --sprites --size 64x48 -o " + png);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        views[i] = read_png(png);
    }
    ASSERT_EQ(views[0].width, 64);
    EXPECT_EQ(views[0], views[1]);
}
