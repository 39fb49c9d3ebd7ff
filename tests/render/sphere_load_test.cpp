// A spherical panorama end to end: TIFF pictures written by libtiff, read by the
// control-file reader into a panorama created in sphere mode, rendered through
// SvrProjectImage. Straight down shows the bottom picture, straight up the top one, and
// the horizon the panoramic picture's column of that azimuth.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "test_support.h"
#include "tsv32.h"

#include <cstring>

namespace {

Picture solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Picture p;
    p.width = width;
    p.height = height;
    p.channels = 3;
    for (int k = 0; k < width * height; ++k) p.samples.insert(p.samples.end(), {r, g, b});
    return p;
}

// The centre pixel of a 4-byte output as red, green, blue.
void centre(const SvrImage *img, uint8_t rgb[3]) {
    const uint8_t *p =
        img->pColor + (size_t)(img->nRows / 2) * img->stride + 4 * (img->rowLength / 2);
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

} // namespace

TEST(SphereLoad, ControlFileWithCapsRendersEveryDirection) {
    // Panoramic picture: the green component grows with the azimuth (column), red is 200.
    const int W = 1024, H = 300;
    Picture pano = solid(W, H, 200, 0, 40);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) pano.samples[((size_t)y * W + x) * 3 + 1] = (uint8_t)(x / 4);
    TiffOptions rgb;
    rgb.photometric = 2;
    ASSERT_TRUE(write_tiff(scratch_path("pano.tif"), pano, rgb));
    ASSERT_TRUE(write_tiff(scratch_path("top.tif"), solid(64, 64, 250, 250, 0), rgb));
    ASSERT_TRUE(write_tiff(scratch_path("bottom.tif"), solid(64, 64, 0, 250, 250), rgb));
    const std::string control = scratch_path("sphere.pan");
    ASSERT_TRUE(write_file(control, "begin_color\n  " + scratch_path("pano.tif") + " panorama\n  " +
                                        scratch_path("top.tif") + " top\n  " +
                                        scratch_path("bottom.tif") + " bottom\nend\n"));

    SvrPanorama *p = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&p, 1), 0);
    ASSERT_EQ(SvrPromote24(p, 1), 0);
    ASSERT_EQ(SvrReadControlFile(p, control.c_str()), 0);
    ASSERT_NE(p->pSphere->pFaceColor[0], nullptr);
    EXPECT_EQ(p->bytesPerPixel, 4);

    SvrView *view = nullptr;
    ASSERT_EQ(SvrCreateView(&view), 0);
    SvrViewHome(view);
    SvrWindow win{};
    win.width = 41;
    win.height = 31;
    SvrImage *out = nullptr;
    ASSERT_EQ(SvrCreateImage(&win, &out), 0);
    uint8_t c[3];

    ASSERT_EQ(SvrProjectImage(p, view, out, 0), 0);
    EXPECT_EQ(view->sphereMode, 1);
    centre(out, c);
    EXPECT_EQ(c[0], 200);      // the horizon at azimuth 0: column 0 of the picture, blended
    EXPECT_NEAR(c[1], 128, 8); // with the last one (green 255) across the seam
    SvrViewRightLeft(view, 90);
    ASSERT_EQ(SvrProjectImage(p, view, out, 0), 0);
    centre(out, c);
    EXPECT_NEAR(c[1], W / 4 / 4, 2); // a quarter of the way round

    SvrViewUpDown(view, -90); // straight down, then straight up
    ASSERT_EQ(SvrProjectImage(p, view, out, 0), 0);
    centre(out, c);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 250);
    EXPECT_EQ(c[2], 250);
    SvrViewUpDown(view, 180);
    ASSERT_EQ(SvrProjectImage(p, view, out, SVR_PROJECT_ANTIALIAS), 0);
    centre(out, c);
    EXPECT_EQ(c[0], 250);
    EXPECT_EQ(c[1], 250);
    EXPECT_EQ(c[2], 0);

    SvrImageFree(out);
    free(out);
    SvrDestroyView(view);
    SvrDestroyPanorama(p);
}
