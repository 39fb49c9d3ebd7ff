// What a cylinder view shows: every output pixel samples the panorama column and
// height that the view's geometry predicts, the clamps keep the view inside the
// panorama (or inside panorama and caps) and write the clamped angles back, the caps
// appear where the panorama ends, and a picked point maps back to what it shows.
#include <gtest/gtest.h>

#include "cylinder_fixture.h"

#include <algorithm>
#include <vector>

namespace {

struct Case {
    float azimuth, elevation, fov;
    int W, H;
};

// Every pixel of a view of the encoded panorama against the predicted source pixel.
void expect_geometry(const SvrImage *out, const SvrView &v, int M, int N, double maxAngle,
                     const char *what) {
    double r = N / (2 * kTestPi) * (maxAngle > 0 ? 360 / maxAngle : 1);
    double d = 2 * tan(v.fov * kTestPi / 360) / out->rowLength;
    double rowTol = 1 + r * d, posTol = 1.5 + r * d;
    int bad = 0;
    for (int y = 0; y < out->nRows; ++y)
        for (int x = 0; x < out->rowLength; ++x) {
            uint32_t p = out_pixel(out, x, y);
            Seen s = seen_at(v, out->rowLength, out->nRows, M, N, maxAngle, x, y);
            double dRow = circular(decode_row(p), s.row, N);
            double dPos = fabs(decode_pos(p) - s.pos);
            if ((dRow > rowTol || dPos > posTol) && ++bad <= 3)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " shows " << decode_row(p)
                              << "/" << decode_pos(p) << ", expected " << s.row << "/" << s.pos;
        }
    EXPECT_EQ(bad, 0) << what;
}

} // namespace

TEST(CylinderGeometry, StripesAtPredictedColumnsAndRows) {
    const int M = 2400, N = 3600; // a stored row every 0.1 degree
    SvrPanorama *pano = make_pano(make_plane(M, N, 4, encode));
    Case cases[] = {
        {0, 0, 60, 200, 150},  {359.5f, 10, 45, 201, 99}, {180, -30, 90, 320, 200},
        {90, 0, 20, 64, 64},   {0.05f, 0, 100, 128, 96},  {270, 25, 30, 2, 2},
        {45, -5, 75, 301, 17},
    };
    for (const Case &c : cases) {
        // The fast path (flags 0) and the general renderer (a stereo pair's first view).
        for (int flags : {0, (int)SVR_PROJECT_STEREO}) {
            SvrImage *out = make_output(c.W, c.H, 4);
            SvrView v = make_view(c.azimuth, c.elevation, c.fov);
            ASSERT_EQ(SvrProjectImage(pano, &v, out, flags), 0);
            EXPECT_EQ(v.fov, c.fov); // nothing to clamp
            EXPECT_EQ(v.azimuth, c.azimuth);
            EXPECT_EQ(v.elevation, c.elevation);
            EXPECT_EQ(out->frameDrawn, 1);
            std::string what = "az " + std::to_string(c.azimuth) + " flags " +
                               std::to_string(flags) + " " + std::to_string(c.W) + "x" +
                               std::to_string(c.H);
            expect_geometry(out, v, M, N, 0, what.c_str());
            free_output(out);
        }
    }
    SvrDestroyPanorama(pano);
}

TEST(CylinderGeometry, OddWidthMiddleColumnAndSymmetry) {
    // Mirrored pairs: column k and column W-1-k lie symmetric about the view centre.
    const int M = 600, N = 3600;
    SvrPanorama *pano = make_pano(make_plane(M, N, 4, encode));
    SvrImage *out = make_output(9, 20, 4);
    SvrView v = make_view(100, 0, 40);
    ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
    for (int k = 0; k < 4; ++k) {
        int left = decode_row(out_pixel(out, k, 10)), right = decode_row(out_pixel(out, 8 - k, 10));
        EXPECT_NEAR((left + right) / 2.0, 1000, 1) << k;
    }
    EXPECT_NEAR(decode_row(out_pixel(out, 4, 10)), 1000, 1 + 3600 / (2 * kTestPi) * 0.081);
    free_output(out);
    SvrDestroyPanorama(pano);
}

TEST(CylinderClamps, AnglesWrittenBack) {
    struct Clamp {
        const char *what;
        int M, N, validHeight;
        float maxAngle;
        Case view;
        float fov, azimuth, elevation; // expected in the view afterwards
    } cases[] = {
        // A view taller than the panorama is narrowed until it fits.
        {"taller than the panorama",
         200,
         3600,
         30000,
         0,
         {10, 0, 90, 100, 100},
         (float)(2 * atan(100.0 * 100 / (100 * 3600 / (2 * kTestPi))) * 180 / kTestPi),
         10,
         0},
        {"valid height limits",
         400,
         3600,
         200,
         0,
         {10, 0, 90, 100, 100},
         (float)(2 * atan(100.0 * 100 / (100 * 3600 / (2 * kTestPi))) * 180 / kTestPi),
         10,
         0},
        // Looking down past the bottom edge lifts the view.
        {"elevation clamp",
         400,
         3600,
         30000,
         0,
         {10, 40, 30, 100, 100},
         30,
         10,
         (float)(atan2(200 - tan(15 * kTestPi / 180) * 3600 / (2 * kTestPi), 3600 / (2 * kTestPi)) *
                 180 / kTestPi)},
        {"partial: wider than the extent", 2400, 900, 30000, 90, {10, 0, 120, 400, 50}, 90, 45, 0},
        {"partial: nearer the start", 2400, 1800, 30000, 180, {359, 0, 60, 200, 50}, 60, 30, 0},
        {"partial: nearer the end", 2400, 1800, 30000, 180, {200, 0, 60, 200, 50}, 60, 150, 0},
        {"partial: below the start", 2400, 1800, 30000, 180, {10, 0, 60, 200, 50}, 60, 30, 0},
        {"partial: inside", 2400, 1800, 30000, 180, {100, 0, 60, 200, 50}, 60, 100, 0},
        {"azimuth reduced", 2400, 3600, 30000, 0, {-30, 0, 60, 200, 50}, 60, 330, 0},
        {"elevation beyond 89",
         2400,
         3600,
         30000,
         0,
         {10, 1e6f, 10, 200, 50},
         10,
         10,
         (float)(atan2(1200 - 50 * tan(5 * kTestPi / 180) / 200 * 3600 / (2 * kTestPi),
                       3600 / (2 * kTestPi)) *
                 180 / kTestPi)},
    };
    for (const Clamp &c : cases) {
        SvrImage *pan = make_plane(c.M, c.N, 4, encode);
        SvrPanorama *pano = make_pano(pan);
        pano->validHeight = c.validHeight;
        pano->maxAngle = c.maxAngle;
        SvrImage *out = make_output(c.view.W, c.view.H, 4);
        SvrView v = make_view(c.view.azimuth, c.view.elevation, c.view.fov);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0) << c.what;
        EXPECT_NEAR(v.fov, c.fov, 1e-3) << c.what;
        EXPECT_NEAR(v.azimuth, c.azimuth, 1e-3) << c.what;
        EXPECT_NEAR(v.elevation, c.elevation, 2e-3) << c.what;
        // After clamping, the view shows exactly what its angles predict, inside.
        expect_geometry(out, v, c.M, c.N, c.maxAngle, c.what);
        int V = std::min(c.M, c.validHeight);
        for (int x = 0; x < out->rowLength; ++x)
            for (int y = 0; y < out->nRows; ++y) {
                int m = decode_pos(out_pixel(out, x, y));
                ASSERT_TRUE(m >= (c.M - V) / 2 - 1 && m <= (c.M + V) / 2) << c.what;
            }
        free_output(out);
        SvrDestroyPanorama(pano);
    }
}

TEST(CylinderCaps, CapsWhereThePanoramaEnds) {
    // A panorama 400 high; caps coloured by the nearest edge of the picture.
    const int M = 400, N = 3600;
    const double r = N / (2 * kTestPi);
    enum : uint32_t {
        kBottomEdge = 0xFF0000,
        kTopEdge = 0xFFFF00,
        kRightEdge = 0x00FF00,
        kLeftEdge = 0xFF00FF,
        kMiddle = 0x0000FF
    };
    auto cap = [](int i, int m) -> uint32_t {
        if (m > 75 && std::abs(i - 50) < 25) return kBottomEdge;
        if (m < 25 && std::abs(i - 50) < 25) return kTopEdge;
        if (i > 75 && std::abs(m - 50) < 25) return kRightEdge;
        if (i < 25 && std::abs(m - 50) < 25) return kLeftEdge;
        return kMiddle;
    };
    SvrPanorama *pano = make_pano(make_plane(M, N, 4, encode));
    pano->pTopImage = make_plane(101, 101, 4, cap);
    pano->pBottomImage = make_plane(101, 101, 4, cap);
    auto isCap = [](uint32_t p) {
        return p == kBottomEdge || p == kTopEdge || p == kRightEdge || p == kLeftEdge ||
               p == kMiddle;
    };
    const double d = 2 * tan(30 * kTestPi / 180) / 100;

    // The panorama's upper and lower edges in the centre column at the predicted rows.
    for (float elevation : {20.0f, -20.0f}) {
        SvrImage *out = make_output(100, 100, 4);
        SvrView v = make_view(0, elevation, 60);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
        EXPECT_EQ(v.elevation, elevation);
        double ty = tan(elevation * kTestPi / 180), edge = M / (2 * r);
        double row = ((elevation > 0 ? edge : -edge) - ty) / d + 50;
        int first = -1; // first cap row (down) or first panorama row (up)
        for (int y = 0; y < 100 && first < 0; ++y)
            if (isCap(out_pixel(out, 50, y)) == (elevation > 0)) first = y;
        EXPECT_NEAR(first, row, 1.5) << elevation;
        free_output(out);
    }
    // Looking far down or up, the caps reach twice the radius beyond the horizon.
    for (float elevation : {80.0f, -80.0f}) {
        SvrImage *out = make_output(100, 100, 4);
        SvrView v = make_view(0, elevation, 60);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
        double hv = 100 * d * r / 2;
        EXPECT_NEAR(v.elevation, (elevation > 0 ? 1 : -1) * atan2(2 * r - hv, r) * 180 / kTestPi,
                    1e-3);
        EXPECT_EQ(v.fov, 60);
        free_output(out);
    }
    // Just beyond the rim, looking up the top cap shows its picture's bottom edge in
    // front (azimuth 0), looking down the bottom cap its top edge; at azimuth 90 both
    // show the picture's right edge.
    struct Look {
        float azimuth, elevation;
        uint32_t colour;
    } looks[] = {{0, -22, kBottomEdge}, {90, -22, kRightEdge}, {0, 22, kTopEdge},
                 {90, 22, kRightEdge},  {180, -22, kTopEdge},  {270, 22, kLeftEdge}};
    for (const Look &l : looks) {
        SvrImage *out = make_output(20, 20, 4);
        SvrView v = make_view(l.azimuth, l.elevation, 10);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
        EXPECT_EQ(out_pixel(out, 10, l.elevation < 0 ? 0 : 19), l.colour)
            << l.azimuth << " " << l.elevation;
        EXPECT_FALSE(isCap(out_pixel(out, 10, l.elevation < 0 ? 19 : 0)));
        free_output(out);
    }
    SvrDestroyPanorama(pano);
}

TEST(CylinderGeometry, PickedPointMapsBackToWhatItShows) {
    const int M = 2400, N = 3600;
    const double r = N / (2 * kTestPi);
    SvrPanorama *pano = make_pano(make_plane(M, N, 4, encode));
    SvrWindow win{};
    win.width = 240;
    win.height = 180;
    SvrImage *out = make_output(win.width, win.height, 4);
    for (float elevation : {0.0f, 20.0f, -35.0f}) {
        SvrView v = make_view(300, elevation, 70);
        ASSERT_EQ(SvrProjectImage(pano, &v, out, 0), 0);
        for (int x : {0, 37, 120, 200, 239})
            for (int y : {0, 45, 90, 179}) {
                SvrView picked{};
                ASSERT_EQ(SvrViewFromXY(&v, &win, x, y, &picked), 0);
                uint32_t p = out_pixel(out, x, y);
                // The right half samples columns at their right edge: one column.
                double column = r * 2 * tan(35 * kTestPi / 180) / win.width;
                EXPECT_LE(circular(picked.azimuth * N / 360.0, decode_row(p), N), 1 + column)
                    << x << "," << y;
                double pos = M / 2.0 + r * tan(picked.elevation * kTestPi / 180);
                EXPECT_NEAR(pos, decode_pos(p), 3) << x << "," << y;
            }
    }
    free_output(out);
    SvrDestroyPanorama(pano);
}
