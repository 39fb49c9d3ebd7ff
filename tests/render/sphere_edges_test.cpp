// A straight vertical edge of the panorama must look as straight in a sphere-mode view as
// in the cylinder view of the same direction. Per output row the edge's position is
// measured to a fraction of a pixel (the white share of the row: left of the edge white,
// right of it black); its spread around the straight line fitted through the rows is
// the raggedness.
#include <gtest/gtest.h>

#include "core/alloc.h"
#include "panorama/sphere_build.h"
#include "tsv32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kM = 1024, kN = 4096; // positions per stored row, stored rows around
constexpr int kW = 320, kH = 240;

// White from azimuth 0 to 120, black beyond: the edge at 120 runs through the middle of
// an octant, where the cell grid lies diagonally to it.
SvrPanorama *half_white(int mode) {
    SvrPanorama *pano = nullptr;
    SvrCreatePanorama(&pano, mode);
    SvrImage *img = (SvrImage *)svr_calloc(1, sizeof(SvrImage));
    img->rowLength = kM;
    img->nRows = kN;
    img->bytesPerPixel = 4;
    img->stride = kM * 4;
    img->rowLength4 = kM;
    img->colorSize = img->stride * kN;
    img->pColor = (uint8_t *)svr_malloc((size_t)img->colorSize);
    for (int i = 0; i < kN; ++i)
        memset(img->pColor + (size_t)i * img->stride, i < kN / 3 ? 0xFF : 0, img->stride);
    pano->pPanImage = img;
    pano->bytesPerPixel = 4;
    pano->validHeight = kM;
    if (mode == 1) {
        EXPECT_EQ(svr_sphere_from_cylinder(pano), 0);
    }
    return pano;
}

// Residual spread (pixels) of the measured edge around its fitted line.
double raggedness(const SvrImage *out) {
    std::vector<double> pos(out->nRows);
    for (int r = 0; r < out->nRows; ++r) {
        const uint8_t *row = out->pColor + (size_t)r * out->stride;
        double white = 0;
        for (int c = 0; c < out->rowLength; ++c) white += (row[4 * c] + row[4 * c + 1]) / 510.0;
        pos[r] = white;
    }
    double sr = 0, sp = 0, srr = 0, srp = 0;
    const double n = out->nRows;
    for (int r = 0; r < out->nRows; ++r) sr += r, sp += pos[r], srr += r * r, srp += r * pos[r];
    const double slope = (n * srp - sr * sp) / (n * srr - sr * sr), base = (sp - slope * sr) / n;
    double sum = 0;
    for (int r = 0; r < out->nRows; ++r) sum += std::pow(pos[r] - base - slope * r, 2);
    return std::sqrt(sum / n);
}

double render_raggedness(SvrPanorama *pano, float azimuth, float elevation, int flags) {
    SvrWindow win{};
    win.width = kW;
    win.height = kH;
    SvrImage *out = nullptr;
    SvrCreateImage(&win, &out);
    SvrView *view = nullptr;
    SvrCreateView(&view);
    SvrViewHome(view);
    view->fov = 50;
    view->sphereMode = pano->pSphere ? 1 : 0;
    SvrViewRightLeft(view, azimuth);
    if (pano->pSphere)
        SvrViewUpDown(view, -elevation);
    else
        view->elevation = elevation;
    EXPECT_EQ(SvrProjectImage(pano, view, out, flags), 0);
    const double spread = raggedness(out);
    SvrDestroyView(view);
    SvrImageFree(out);
    svr_free(out);
    return spread;
}

} // namespace

// A cylinder view draws a vertical edge as a whole column (spread 0), so the bound has a
// floor: an eighth of a pixel. The antialiased renderer blends the cells around its rays
// and must stay within 1.5 times that; the standard renderer keeps its nearest cell, and
// only the smoothly resampled cells narrow its staircase (0.48 pixels before, 0.37 now).
TEST(SphereEdges, AsStraightAsInTheCylinder) {
    SvrPanorama *cylinder = half_white(0), *sphere = half_white(1);
    // Views that put the edge at different columns and heights.
    const float azimuths[] = {103, 114, 120, 129, 141};
    const float elevations[] = {0, 12};
    const struct {
        int flags;
        double factor;
    } cases[] = {{(int)SVR_PROJECT_ANTIALIAS, 1.5}, {0, 3.2}};
    for (const auto &c : cases) {
        double cyl = 0, sph = 0;
        int views = 0;
        for (float az : azimuths)
            for (float el : elevations) {
                cyl += std::pow(render_raggedness(cylinder, az, el, c.flags), 2);
                sph += std::pow(render_raggedness(sphere, az, el, c.flags), 2);
                ++views;
            }
        cyl = std::sqrt(cyl / views), sph = std::sqrt(sph / views);
        printf("%s: edge spread %.3f px in the cylinder, %.3f px on the sphere\n",
               c.flags ? "antialiased" : "standard", cyl, sph);
        EXPECT_LE(sph, c.factor * std::max(cyl, 0.125)) << "flags " << c.flags;
    }
    SvrDestroyPanorama(cylinder);
    SvrDestroyPanorama(sphere);
}
