// Sprites placed in rendered views: SvrXYFromAEView puts a direction where the cylinder
// renderer draws it, and SvrImageAdd composes a frame there behind nearer scenery.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"

namespace {

// The direction through the middle of a panorama sample: stored row i and position m of
// a full circle.
void direction_of(int i, int m, int M, int N, double &azimuth, double &elevation) {
    double r = N / (2 * kTestPi);
    azimuth = (i + 0.5) * 360.0 / N;
    elevation = atan((m + 0.5 - M / 2.0) / r) * 180 / kTestPi;
}

} // namespace

TEST(SpritePlacement, DirectionsLandWhereTheRendererDrawsThem) {
    const int M = 600, N = 1440, W = 320, H = 200;
    SvrImage *pan = make_plane(M, N, 4, [](int i, int m) { return encode(i, m); });
    SvrPanorama *pano = make_pano(pan);
    SvrImage *out = make_output(W, H, 4);
    struct Case {
        float azimuth, elevation, fov;
    } cases[] = {{0, 0, 60}, {90, 10, 45}, {350, -20, 90}, {200, 30, 70}};
    for (const Case &c : cases) {
        SvrView view = make_view(c.azimuth, c.elevation, c.fov);
        ASSERT_EQ(SvrProjectImage(pano, &view, out, 0), 0);
        SvrWindow win{};
        win.width = W, win.height = H;
        // Samples spread over the picture: each direction must come back to its pixel.
        for (int y = 10; y < H; y += 37)
            for (int x = 7; x < W; x += 41) {
                uint32_t v = out_pixel(out, x, y);
                double az = 0, el = 0;
                direction_of(decode_row(v), decode_pos(v), M, N, az, el);
                int32_t px = 0, py = 0;
                float dAz = 0, dEl = 0;
                ASSERT_EQ(SvrXYFromAEView(&px, &py, &dAz, &dEl, (float)az, (float)el, &view, &win),
                          0);
                EXPECT_NEAR(px, x, 1.5)
                    << c.azimuth << "," << c.elevation << " at " << x << "," << y;
                EXPECT_NEAR(py, y, 1.5)
                    << c.azimuth << "," << c.elevation << " at " << x << "," << y;
            }
    }
    free_output(out);
    SvrDestroyPanorama(pano);
}

TEST(SpritePlacement, FrameComposedAtItsDirectionBehindNearerScenery) {
    // A panorama whose stored rows 100 to 139 (azimuths 25 to 35) are near (depth 200),
    // the rest far (depth 10).
    const int M = 400, N = 1440, W = 200, H = 120;
    SvrImage *pan = make_plane(M, N, 4, [](int, int) { return 0x00404040u; });
    add_depth(pan, [](int i, int) { return (uint8_t)(i >= 100 && i < 140 ? 200 : 10); });
    SvrPanorama *pano = make_pano(pan);
    SvrImage *out = make_output(W, H, 4);
    SvrView view = make_view(30, 0, 60);
    ASSERT_EQ(SvrProjectImage(pano, &view, out, 0), 0);
    ASSERT_NE(out->pDepth, nullptr);

    // A 10 x 10 white sprite at distance 100, once in front of the far part (azimuth 45)
    // and once behind the near part (azimuth 30).
    SvrImage sprite{};
    std::vector<uint8_t> white(10 * 10 * 4, 255);
    sprite.rowLength = sprite.nRows = 10, sprite.bytesPerPixel = 4, sprite.stride = 40;
    sprite.colorSize = 400, sprite.pColor = white.data(), sprite.paintLevel = 1;
    SvrWindow win{};
    win.width = W, win.height = H;
    for (float az : {45.0f, 30.0f}) {
        int32_t x = 0, y = 0;
        float dAz = 0, dEl = 0;
        ASSERT_EQ(SvrXYFromAEView(&x, &y, &dAz, &dEl, az, 0, &view, &win), 0);
        ASSERT_EQ(SvrImageAdd(&sprite, out, x, y, 1.0f, 0, 100, &win, nullptr), 0);
        uint32_t centre = out_pixel(out, x, y) & 0xFFFFFF;
        EXPECT_EQ(centre, az == 45 ? 0xFFFFFFu : 0x404040u) << az;
        EXPECT_EQ(out_pixel(out, x - 5, y) & 0xFFFFFF, az == 45 ? 0xFFFFFFu : 0x404040u) << az;
        EXPECT_EQ(out_pixel(out, x + 6, y) & 0xFFFFFF, 0x404040u) << "just outside";
    }
    free_output(out);
    SvrDestroyPanorama(pano);
}
