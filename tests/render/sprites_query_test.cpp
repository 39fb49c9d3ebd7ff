// Sprite queries and the window position of a direction.
#include <gtest/gtest.h>

#include "tsv32.h"

#include <cmath>
#include <limits>

// The sprites and images sit on the stack and are zeroed first, so each case differs from the
// others only in the fields set here. The queries are run on one panorama whose slots and count
// are rewritten for each case.
TEST(SpriteQuery, HaveSelfAnimatedAndPointer) {
    SvrPanorama pano{};
    SvrSprite still{}, animated{}, video{}, empty{};
    SvrImage frames{}, noPixels{};
    uint8_t pixel = 0;
    // One byte is enough: the cases turn on whether a frame has a colour pointer, not on its size
    // or contents.
    frames.pColor = &pixel;
    still.pFrames = &frames;
    animated.pFrames = &frames, animated.rate = 10;
    // Video counts as present and animated although its frame has no pixels; the same pixel-less
    // frame with a rate but no video flag counts as neither.
    video.pFrames = &noPixels, video.isVideo = 1, video.rate = 20;
    empty.pFrames = &noPixels, empty.rate = 5;

    struct Case {
        const char *what;
        SvrSprite *slots[3];
        int count;
        SvrStatus have, self;
    } cases[] = {
        {"no sprites", {}, 0, 13, 13},
        {"frame without pixels", {&empty}, 1, 13, 13},
        {"rate 0", {&still}, 1, 0, 13},
        {"animated", {&still, &animated}, 2, 0, 0},
        {"live-video placeholder", {&video}, 1, 0, 0},
        {"slot beyond the count", {&still, &animated}, 1, 0, 13},
        {"empty slot", {nullptr, &still}, 2, 0, 13},
        {"count beyond the table", {&still}, 400, 0, 13},
    };
    for (const Case &c : cases) {
        // All three slots are rewritten, nulls included, so no sprite leaks in from the case
        // before.
        for (int i = 0; i < 3; ++i) pano.pSprites[i] = c.slots[i];
        pano.nSprites = c.count;
        EXPECT_EQ(SvrHaveSprite(&pano), c.have) << c.what;
        EXPECT_EQ(SvrSelfAnimatedSprite(&pano), c.self) << c.what;
    }
    EXPECT_EQ(SvrHaveSprite(nullptr), 6);
    EXPECT_EQ(SvrSelfAnimatedSprite(nullptr), 6);

    pano.pSprites[0] = &still, pano.pSprites[1] = nullptr, pano.pSprites[2] = &video;
    pano.nSprites = 3;
    SvrSprite *out = &empty;
    EXPECT_EQ(SvrSpritePointer(&pano, 2, &out), 0);
    EXPECT_EQ(out, &video);
    // Slot 1 is null though inside the count, 3 equals the count, and the others lie outside it on
    // either side; all must give the same status.
    for (int index : {-1, 1, 3, 16, 1000}) {
        // Reset to a non-null pointer each time, so the null check below proves that the failing
        // call cleared it.
        out = &empty;
        EXPECT_EQ(SvrSpritePointer(&pano, index, &out), 13) << index;
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(SvrSpritePointer(nullptr, 0, &out), 6);
    EXPECT_EQ(out, nullptr);
}

TEST(SpriteQuery, DirectionToWindowPoint) {
    SvrView view{};
    view.fov = 90, view.azimuth = 350, view.elevation = 10;
    SvrWindow win{};
    win.width = 200, win.height = 100;
    int32_t x = 0, y = 0;
    float da = 0, de = 0;
    // Looking straight along the view lands on the middle of the window: 200 / 2 and 100 / 2.
    ASSERT_EQ(SvrXYFromAEView(&x, &y, &da, &de, 350, 10, &view, &win), 0);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    // 45 degrees right of the centre of a 90-degree view is the right edge; the
    // azimuth difference goes the short way round.
    ASSERT_EQ(SvrXYFromAEView(&x, &y, &da, &de, 35, 10, &view, &win), 0);
    EXPECT_FLOAT_EQ(da, 45);
    EXPECT_FLOAT_EQ(de, 0);
    EXPECT_NEAR(x, 200, 1);
    ASSERT_EQ(SvrXYFromAEView(&x, &y, &da, &de, 260, 10, &view, &win), 0);
    EXPECT_FLOAT_EQ(da, -90);

    // With the view at azimuth 0, 91 and 269 are both 91 degrees off, one to each side. Directions
    // behind the view still return 0, and the point -10000, -10000 marks them as not visible; NaN
    // is treated likewise.
    view.azimuth = 0;
    for (float az : {91.0f, 269.0f, 180.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ASSERT_EQ(SvrXYFromAEView(&x, &y, &da, &de, az, 0, &view, &win), 0);
        EXPECT_EQ(x, -10000) << az;
        EXPECT_EQ(y, -10000) << az;
    }
    // Nearly sideways: far outside the window, without overflow.
    ASSERT_EQ(SvrXYFromAEView(&x, &y, &da, &de, 90.9f, 89.9f, &view, &win), 0);

    EXPECT_EQ(SvrXYFromAEView(&x, &y, &da, &de, 0, 0, &view, nullptr), 17);
}

TEST(SpriteQuery, DirectionToWindowPointInvertsThePointToDirection) {
    struct Case {
        float fov, azimuth, elevation;
        int width, height;
    } cases[] = {{60, 0, 0, 320, 240},
                 {90, 350, 20, 201, 99},
                 {30, 180, -45, 640, 480},
                 {100, 5, 60, 64, 64}};
    for (const Case &c : cases) {
        SvrView view{}, aimed{};
        view.fov = c.fov, view.azimuth = c.azimuth, view.elevation = c.elevation;
        SvrWindow win{};
        win.width = c.width, win.height = c.height;
        // The steps are integer divisions, so a case needs a height of at least 7 and a width of
        // at least 9, or the loop would never advance. A height of 99 steps by 14.
        for (int py = 0; py < c.height; py += c.height / 7)
            for (int px = 0; px < c.width; px += c.width / 9) {
                ASSERT_EQ(SvrViewFromXY(&view, &win, px, py, &aimed), 0);
                // A clamped elevation no longer describes the pixel it came from, so it cannot
                // lead back there.
                if (aimed.elevation <= -89 || aimed.elevation >= 89) continue; // clamped
                int32_t x = 0, y = 0;
                float da = 0, de = 0;
                ASSERT_EQ(
                    SvrXYFromAEView(&x, &y, &da, &de, aimed.azimuth, aimed.elevation, &view, &win),
                    0);
                EXPECT_NEAR(x, px, 1) << c.fov << " at " << px << "," << py;
                EXPECT_NEAR(y, py, 1) << c.fov << " at " << px << "," << py;
            }
    }
}
